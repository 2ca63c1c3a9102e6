#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <string>
#include <vector>

namespace nc {

class AudioSource;
class GameObject;
namespace ui {
class Text;
}

// What the career and quick-race carousels share: a ring of panels shown
// three at a time (left, centre, right), the arrows that turn it, the top
// bar's actions and the back key. A panel learns its slot through the
// "Index" parameter of its animator: 1 left, 2 centre, 3 right, 0 hidden.
class MapCarousel : public Component {
public:
    static constexpr float SLIDE_LOCK = 0.6f;  // seconds between accepted slides
    static constexpr float SLOT_DELAY = 0.29f; // the hide / show that ends a slide
    static constexpr int COIN_REWARD = 10000;

    std::vector<GameObject*> Maps;
    GameObject* LoadingWindow = nullptr;
    int index = 0;
    int previndex;
    int nextindex = 1;
    ui::Text* m_TxtCash = nullptr;
    ui::Text* m_TxtStar = nullptr;
    AudioSource* audioSource = nullptr;
    bool firstTime = false;
    float animationTime = 0.3f;

    // The arrows: right brings the next panel to the centre, left the previous one.
    void SlideToRight();
    void SlideToLeft();
    // Waits `time` seconds of game time, then shows or hides the object and
    // gives it the slot `slot`.
    Routine delaySlot(GameObject* object, float time, bool act, int slot);

    virtual void OnClick(const std::string& action) = 0;
    // Releasing the back key acts as "BACK".
    void update() override;

    // Wraps a stored level number onto the ring: past the end 0, below it the last panel.
    static int startIndex(int stored, int length);

protected:
    explicit MapCarousel(int defaultPrev) : previndex(defaultPrev) {}

    // Music at the settings' volume.
    void playMusic();
    void showWallet();
    // Centres the panel of the stored level and shows it with its neighbours.
    void layOut(int stored);
    // The top bar's actions; false for an action that is not one of them.
    bool topBarAction(const std::string& action, const std::string& playTarget);
    // To another scene through the loading window.
    void changeScene(const std::string& scene);

private:
    int count() const { return static_cast<int>(Maps.size()); }
    void neighbours();
    void setSlot(GameObject* panel, int slot);
    void onlyCentreInteractable();
};

} // namespace nc
