#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <map>
#include <string>

namespace nc::ui {

class Panel;
class Widget;

// Where an animated widget sits in one state, and how dark its overlay is.
struct AnimatorPose {
    Vec2 position{0.0f}; // the widget's rect.x, rect.y
    float overlay = 0;   // alpha of the overlay panel, 0..1
    // A widget that enters this state while just shown slides in from here
    // (relative to `position`) instead of appearing in place.
    Vec2 enterOffset{0.0f};
    // The widget's sortingOrder in this state; while it moves it is drawn
    // over still siblings (MOVING_ORDER higher).
    int sortingOrder = 0;
};

// An animation controller driven by integer parameters: each value of the
// `driver` parameter names a state, and the target widget eases from where
// it is to that state's pose in `duration` seconds of game time. Parameters
// without a state are kept for whoever reads them. Values with no state
// leave the widget where it is.
class Animator : public Component {
public:
    static constexpr int MOVING_ORDER = 100;

    // Null: the first widget on this object, looked up when first needed.
    Widget* target = nullptr;
    // Optional: its colour's alpha follows the pose's overlay (a shade over the widget).
    Panel* overlay = nullptr;
    std::string driver = "Index";
    std::map<int, AnimatorPose> states;
    float duration = 0.28f;

    void setInteger(const std::string& name, int value);
    // 0 for a parameter never set.
    int getInteger(const std::string& name) const;

    // Whether the widget is still moving toward its state.
    bool isMoving() const { return elapsed_ < duration; }

    void onEnable() override;
    void update() override;

private:
    void apply(float t);
    Widget* widget();

    std::map<std::string, int> parameters_;
    AnimatorPose from_;
    AnimatorPose to_;
    float elapsed_ = 1e9f;
    // Shown since the last frame: the next state change places the widget
    // rather than moving it from where it was when it was hidden.
    bool justShown_ = true;
};

} // namespace nc::ui
