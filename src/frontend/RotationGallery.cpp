/*
 * Shows three items of a ring held in _queue, whose order records what was shown last: the three
 * newest entries are the left, centre and right items. A right press takes the oldest entry and
 * makes it the newest; a left press turns the ring the other way. uiObjects mirrors the items in
 * view, and start must have built the queue before presses have any effect.
 */
#include "frontend/RotationGallery.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Animator.h"

namespace nc {

void RotationGallery::start() {
    int n = static_cast<int>(galleryItems.size());
    if (n == 0) {
        Log::error("Gallery \"" + name() + "\" has no items to show");
        return;
    }
    _queue = std::make_unique<CircularBuffer<GameObject*>>(n);
    // The last item goes in first so that it fills the left slot and the first item is centred.
    // With A to E the queue is E A B C D, and after the loop below it is C D E A B with E, A, B
    // shown.
    _queue->Enqueue(galleryItems.back());
    for (int i = 0; i + 1 < n; ++i) {
        GameObject* item = galleryItems[static_cast<size_t>(i)];
        if (item) item->setActive(false);
        _queue->Enqueue(item);
    }
    uiObjects = {};
    firstTime = true;
    for (int s = 0; s < 3; ++s) {
        GameObject* item = getNextItemIndex();
        startRoutine(delaySlot(item, 0, true, s + 1));
        uiObjects[static_cast<size_t>(s)] = item;
    }
    firstTime = false;
}

GameObject* RotationGallery::getNextItemIndex() {
    // Removing before adding keeps the count within the buffer's capacity.
    GameObject* item = _queue->Dequeue();
    _queue->Enqueue(item);
    return item;
}

GameObject* RotationGallery::getPrevItemIndex() {
    // The ring turns back by one; the shown items are always its three
    // newest, so the one entering at the left is the third newest. (The
    // newest itself is the item that just left the right slot.)
    GameObject* newest = _queue->RemoveAt(_queue->Count() - 1);
    _queue->Insert(0, newest);
    int n = _queue->Count();
    // From C D E A B the turn gives B C D E A, and position 2 is D, the item before E. The double
    // remainder keeps the position in range for rings of fewer than three.
    return (*_queue)[((n - 3) % n + n) % n];
}

Routine RotationGallery::delaySlot(GameObject* object, float time, bool act, int slot) {
    co_await WaitForSeconds{time};
    if (!object) co_return;
    object->setActive(act);
    if (auto* animator = object->getComponent<ui::Animator>()) animator->setInteger("Index", slot);
}

void RotationGallery::RightButtonClicked() {
    // The queue is absent until start has run, and stays so for an empty gallery.
    if (!_queue) return;
    // The leaving item is handed over before the shift below overwrites its slot.
    startRoutine(delaySlot(uiObjects[0], SLOT_DELAY, false, 0));
    uiObjects[0] = uiObjects[1];
    uiObjects[1] = uiObjects[2];
    uiObjects[2] = getNextItemIndex();
    startRoutine(delaySlot(uiObjects[2], firstTime ? 0 : SLOT_DELAY, true, 3));
    for (int s = 0; s < 3; ++s)
        if (uiObjects[static_cast<size_t>(s)])
            if (auto* a = uiObjects[static_cast<size_t>(s)]->getComponent<ui::Animator>())
                a->setInteger("Index", s + 1);
}

void RotationGallery::LeftButtonClicked() {
    if (!_queue) return;
    startRoutine(delaySlot(uiObjects[2], SLOT_DELAY, false, 0));
    uiObjects[2] = uiObjects[1];
    uiObjects[1] = uiObjects[0];
    uiObjects[0] = getPrevItemIndex();
    startRoutine(delaySlot(uiObjects[0], firstTime ? 0 : SLOT_DELAY, true, 1));
    for (int s = 0; s < 3; ++s)
        if (uiObjects[static_cast<size_t>(s)])
            if (auto* a = uiObjects[static_cast<size_t>(s)]->getComponent<ui::Animator>())
                a->setInteger("Index", s + 1);
}

} // namespace nc
