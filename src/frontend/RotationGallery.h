#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "frontend/CircularBuffer.h"

#include <array>
#include <memory>
#include <vector>

namespace nc {

class GameObject;

// A three-slot carousel over any objects: the left, centre and right items
// shown (their animators' "Index" 1, 2, 3), the others hidden. No time lock
// between presses.
class RotationGallery : public Component {
public:
    static constexpr float SLOT_DELAY = 0.29f;

    std::unique_ptr<CircularBuffer<GameObject*>> _queue;
    std::vector<GameObject*> galleryItems;
    std::array<GameObject*, 3> uiObjects{};
    bool firstTime = false;

    void start() override;
    void RightButtonClicked();
    void LeftButtonClicked();
    // The item that enters at the right: the oldest, turned round to the newest.
    GameObject* getNextItemIndex();
    // The item that enters at the left: the ring turned back by one, whose
    // third newest is then the item before the left slot.
    GameObject* getPrevItemIndex();
    Routine delaySlot(GameObject* object, float time, bool act, int slot);
};

} // namespace nc
