/*
 * Turns a ring of panels in which index names the centre one, and previndex and nextindex are
 * recomputed from it after each move. layOut hides the ring and brings in the first three panels;
 * from then on an accepted slide retires one outer panel, moves index and brings in one new panel.
 * Hiding and showing run through the delaySlot routine, while the panels in view get their slots
 * at once. After each move only the centre panel's buttons take presses.
 */
#include "frontend/MapCarousel.h"

#include "data/ProfileManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/ADManager.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frontend/ResultTexts.h"
#include "frontend/SceneFlow.h"

namespace nc {

// With six panels, 6 gives 0, -1 gives 5 and 4 stays 4. An empty ring also gives 0, so callers
// must check for that themselves.
int MapCarousel::startIndex(int stored, int length) {
    if (length <= 0) return 0;
    if (stored >= length) return 0;
    if (stored < 0) return length - 1;
    return stored;
}

void MapCarousel::playMusic() {
    // Runs ahead of the audio check, so the profile is initialised even when there is no audio
    // source.
    ProfileManager::init();
    if (!audioSource) return;
    audioSource->volume = ProfileManager::setttings->MusicVolume() / 100.0f;
    audioSource->play();
}

void MapCarousel::showWallet() {
    ResultTexts::fillWallet(m_TxtCash, m_TxtStar);
}

// Needs a ring that is not empty. With six panels, index 0 gets neighbours 5 and 1, and index 5
// gets 4 and 0.
void MapCarousel::neighbours() {
    previndex = index - 1 < 0 ? count() - 1 : index - 1;
    nextindex = index + 1 >= count() ? 0 : index + 1;
}

void MapCarousel::setSlot(GameObject* panel, int slot) {
    if (!panel) return;
    if (auto* animator = panel->getComponent<ui::Animator>()) animator->setInteger("Index", slot);
}

void MapCarousel::onlyCentreInteractable() {
    for (int i = 0; i < count(); ++i) {
        if (!Maps[static_cast<size_t>(i)]) continue;
        for (ui::Button* b : Maps[static_cast<size_t>(i)]->getComponentsInChildren<ui::Button>(true))
            b->interactable = i == index;
    }
}

void MapCarousel::layOut(int stored) {
    if (Maps.empty()) {
        Log::error("Carousel \"" + name() + "\" has no panels to show");
        return;
    }
    index = startIndex(stored, count());
    neighbours();
    for (GameObject* panel : Maps)
        if (panel) panel->setActive(false);
    firstTime = true;
    startRoutine(delaySlot(Maps[static_cast<size_t>(previndex)], 0, true, 1));
    startRoutine(delaySlot(Maps[static_cast<size_t>(index)], 0, true, 2));
    startRoutine(delaySlot(Maps[static_cast<size_t>(nextindex)], 0, true, 3));
    onlyCentreInteractable();
    firstTime = false;
}

Routine MapCarousel::delaySlot(GameObject* object, float time, bool act, int slot) {
    co_await WaitForSeconds{time};
    if (!object) co_return;
    object->setActive(act);
    setSlot(object, slot);
}

void MapCarousel::SlideToRight() {
    if (Maps.empty()) return;
    float since = static_cast<float>(Time::time()) - animationTime;
    // The lock outlasts SLOT_DELAY, so one slide's delayed hide and show are due before the next
    // slide is accepted. With animationTime starting at 0.3, the first slide is accepted from 0.9
    // s of game time.
    if (since < SLIDE_LOCK) {
        Log::info("Time.time - animationTime=" + std::to_string(since));
        return;
    }
    animationTime = static_cast<float>(Time::time());
    // The leaving panel must be picked before neighbours() overwrites previndex. From index 2 of
    // six, panel 1 leaves, 3 becomes the centre and 4 enters at the right.
    startRoutine(delaySlot(Maps[static_cast<size_t>(previndex)], SLOT_DELAY, false, 0));
    index = (index + 1) % count();
    neighbours();
    startRoutine(delaySlot(Maps[static_cast<size_t>(nextindex)], firstTime ? 0 : SLOT_DELAY, true, 3));
    setSlot(Maps[static_cast<size_t>(previndex)], 1);
    setSlot(Maps[static_cast<size_t>(index)], 2);
    setSlot(Maps[static_cast<size_t>(nextindex)], 3);
    onlyCentreInteractable();
}

void MapCarousel::SlideToLeft() {
    if (Maps.empty()) return;
    if (static_cast<float>(Time::time()) - animationTime < SLIDE_LOCK) return;
    animationTime = static_cast<float>(Time::time());
    // From index 0 of six, panel 1 leaves, 5 becomes the centre and 4 enters at the left.
    startRoutine(delaySlot(Maps[static_cast<size_t>(nextindex)], SLOT_DELAY, false, 0));
    index = index - 1 < 0 ? count() - 1 : index - 1;
    neighbours();
    startRoutine(delaySlot(Maps[static_cast<size_t>(previndex)], firstTime ? 0 : SLOT_DELAY, true, 1));
    setSlot(Maps[static_cast<size_t>(previndex)], 1);
    setSlot(Maps[static_cast<size_t>(index)], 2);
    setSlot(Maps[static_cast<size_t>(nextindex)], 3);
    onlyCentreInteractable();
}

void MapCarousel::changeScene(const std::string& scene) {
    SceneFlow::changeScene(LoadingWindow, scene);
}

bool MapCarousel::topBarAction(const std::string& action, const std::string& playTarget) {
    if (action == "BACK") {
        changeScene(SceneFlow::MAIN_MENU);
    } else if (action == "PLAY") {
        changeScene(playTarget);
    } else if (action == "SETTING") {
        changeScene("Setting");
    } else if (action == "ACHIVEMENTS") {
        changeScene("Achievement");
    } else if (action == "SHOP") {
        changeScene("Showroom");
    } else if (action == "ADDCOIN") {
        ResultTexts::coinsForVideo(m_TxtCash, COIN_REWARD);
    } else {
        return false;
    }
    return true;
}

void MapCarousel::update() {
    if (!ADManager::screenKeyUp(Key::Escape)) return;
    // A scene change under way is not undone by a key.
    if (LoadingWindow && LoadingWindow->activeInHierarchy()) return;
    // The call is virtual, so the derived carousel decides what going back does.
    OnClick("BACK");
}

} // namespace nc
