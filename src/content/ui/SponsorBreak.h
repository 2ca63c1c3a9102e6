#pragma once

#include "engine/core/Component.h"

#include <array>
#include <functional>

namespace nc {
class GameObject;
namespace ui {
class Image;
class Text;
} // namespace ui
} // namespace nc

namespace nc::content {

// The desktop's rewarded video: a 15-second break drawn by the game over the
// whole screen, a reel of the six cities and the cars with a countdown bar
// and a close button. Seen to the end it calls `onWatched`; closed before
// (the button or the back key) it calls `onClosed` and nothing else. It
// counts real time, so a paused game does not hold it. It belongs to the
// scene it was opened in: leaving the scene ends it with neither call.
class SponsorBreak : public Component {
public:
    static constexpr float LENGTH = 15;
    static constexpr int CITIES = 6;
    static constexpr int CARS = 10;

    std::function<void()> onWatched;
    std::function<void()> onClosed;

    // The reel's moving parts, set by open().
    std::array<ui::Image*, 2> pictures{}; // the city on show and the next, fading in
    ui::Text* cityName = nullptr;
    ui::Image* car = nullptr;        // the car's paint
    ui::Image* carDetails = nullptr; // its glass, wheels and lamps
    ui::Text* carName = nullptr;
    ui::Image* bar = nullptr;
    ui::Text* secondsLeft = nullptr;

    // Opens a break in the active scene, over everything in it.
    static SponsorBreak* open(std::function<void()> watched, std::function<void()> closed);

    // The close button: ends the break before its time.
    void Close();
    float elapsed() const { return elapsed_; }

    void onEnable() override;
    void update() override;
    void onDestroy() override;

private:
    void show();
    void finish(bool watched);

    float elapsed_ = 0;
    bool finished_ = false;
};

} // namespace nc::content
