/*
 * Plays a recorded race with puppets and pickup copies, either over a finished race or as a scene
 * of its own; a null game marks the second case throughout. play() hides the race, builds the
 * copies and starts the clock, update() advances the clock and poses everything from it, and
 * back() runs putAway() and then leave(), which sets the time scale and calls onBack. A set
 * replay_ is what counts as playing, so play() fills it before building and putAway() clears it
 * last. Speed and pause work through the global time scale.
 */
#include "content/replay/ReplayDirector.h"

#include "content/maps/PickupSpinner.h"
#include "content/replay/ReplayCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/platform/ADManager.h"
#include "engine/render/MeshRenderer.h"
#include "hud/MenuRenderer.h"
#include "i18n/LanguageManager.h"
#include "race/CarManager.h"
#include "race/Game.h"
#include "race/ReplayRecorder.h"
#include "vehicles/CameraController.h"

#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>

namespace nc::content {

namespace {

constexpr Color BAR{0.03f, 0.04f, 0.065f, 0.78f};
constexpr Color CHOSEN{0.1f, 0.85f, 1.0f, 0.95f};
constexpr Color TEXT{0.95f, 0.97f, 1.0f, 1.0f};
constexpr Color ON_ACCENT{0.02f, 0.09f, 0.14f, 1.0f};
constexpr Color REC{1.0f, 0.32f, 0.28f, 1.0f};

gui::GuiStyle buttonStyle(bool chosen) {
    gui::GuiStyle s;
    s.fontSize = 17;
    s.fontStyle = gui::FontStyle::Bold;
    s.alignment = gui::TextAnchor::MiddleCenter;
    s.backgroundColor = chosen ? CHOSEN : BAR;
    s.textColor = chosen ? ON_ACCENT : TEXT;
    return s;
}

// Whole seconds, cut off and not rounded: 125.9 gives "2:05". Negative input gives "0:00".
std::string clockText(double seconds) {
    long s = seconds > 0 ? static_cast<long>(seconds) : 0;
    char text[48];
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

} // namespace

ReplayDirector::ReplayDirector() = default;
ReplayDirector::~ReplayDirector() = default;

// The captions are translated once and kept, so onGUI() does no lookups while drawing. playOnStart
// is moved out and left empty.
void ReplayDirector::start() {
    auto shown = [](const char* text) { return LanguageManager::inDisplayLanguage(text); };
    captions_ = {shown("REPLAY"), shown("CHASE"), shown("TRACKSIDE"),  shown("PAUSE"),
                 shown("PLAY"),   shown("BACK"),  shown("REPLAY OVER")};
    if (playOnStart) play(std::move(playOnStart));
}

bool ReplayDirector::canPlayLastRace() const {
    return recorder && recorder->finished() && recorder->replay() && recorder->replay()->frameCount() > 0;
}

void ReplayDirector::playLastRace() {
    if (canPlayLastRace()) play(recorder->replay());
}

// Hiding closes the windows and switches off the cars; showing again brings back only the cars.
// The result window is reopened by onBack.
void ReplayDirector::hideRace(bool hidden) {
    if (!game) return;
    if (hidden) {
        // A result window freezes the world shortly after it opens; the replay needs it running.
        game->cancelInvoke("yeloseGame");
        for (GameObject* w : {game->CompleteWindow, game->FailedWindow, game->PausedWindow})
            if (w) w->setActive(false);
        if (game->camera_cube) game->camera_cube->setActive(false);
    }
    if (game->carManager)
        for (GameObject* car : game->carManager->carList)
            if (car) car->setActive(!hidden);
}

void ReplayDirector::play(std::shared_ptr<const Replay> replay) {
    if (playing() || !replay) return;
    if (replay->frameCount() == 0) {
        // Nothing to show: a replay file's scene ends at once rather than
        // stand still with no way out; after a race the result screen stays.
        if (!game) {
            Log::warning("Replay: it has no frames; nothing to play");
            // With no window there is no one to wait for.
            if (Engine::instance().headless()) Engine::instance().requestQuit();
            leave();
        }
        return;
    }
    replay_ = std::move(replay);
    hideRace(true);

    // The race's pickups make way for copies that the replay takes away in turn.
    liveTaken_.assign(pickups.size(), false);
    if (game && recorder && recorder->replay())
        for (const Replay::Pickup& p : recorder->replay()->pickups())
            if (p.index < liveTaken_.size()) liveTaken_[p.index] = true;
    pickupRoot_ = GameObject::create("ReplayPickups");
    pickupCopies_.clear();
    for (size_t i = 0; i < pickups.size(); ++i) {
        const PickupLook& look = pickups[i];
        if (look.live && !liveTaken_[i]) look.live->setActive(false);
        GameObject* copy = GameObject::create(look.name, pickupRoot_);
        copy->transform().setPosition(look.position);
        GameObject* model = GameObject::create("Model", copy);
        model->addComponent<MeshRenderer>(look.mesh, look.material);
        // Staggers the spin by index: copy 0 starts at 0, copy 1 at 0.37, copy 2 at 0.74.
        model->addComponent<maps::PickupSpinner>()->phase = 0.37f * static_cast<float>(i);
        pickupCopies_.push_back(copy);
    }
    puppets_.clear();
    for (size_t i = 0; i < replay_->cars.size(); ++i) {
        ReplayPuppet p = ReplayPuppet::create(replay_->cars[i], "Replay_" + std::to_string(i));
        p.pose(replay_->pose(static_cast<int>(i), 0));
        puppets_.push_back(p);
    }
    // The chase controller and the replay camera take turns: one is switched off before the other
    // is switched on, here and in putAway().
    if (chase) chase->setEnabled(false);
    if (replayCamera) {
        // This points into the first puppet, so putAway() has to clear it when the puppets go.
        replayCamera->target = puppets_.empty() ? nullptr : &puppets_[0].root->transform();
        replayCamera->setMode(replayCamera->mode);
        replayCamera->setEnabled(true);
    }
    rewind();
    // Has to come after replay_ is set, since setSpeed() changes the time scale only while
    // playing. After a race this also gets time moving again under the result screen.
    setSpeed(Speed::NORMAL);
}

// The pickup cursor and the copies must be reset together: update() only moves the cursor forward
// and only switches copies off.
void ReplayDirector::rewind() {
    clock_ = 0;
    heldFor_ = 0;
    nextPickup_ = 0;
    for (GameObject* copy : pickupCopies_)
        copy->setActive(true);
}

void ReplayDirector::setSpeed(Speed s) {
    speed_ = s;
    // The time scale is global, so it is left alone unless a replay is playing.
    if (playing()) Time::setTimeScale(s == Speed::PAUSED ? 0.0f : s == Speed::DOUBLE ? 2.0f : 1.0f);
}

void ReplayDirector::toggleCamera() {
    if (!replayCamera) return;
    replayCamera->setMode(replayCamera->mode == ReplayCamera::Mode::CHASE ? ReplayCamera::Mode::TRACKSIDE
                                                                          : ReplayCamera::Mode::CHASE);
}

void ReplayDirector::update() {
    // Escape always leaves a replay file's scene; in a race it is the pause menu's until a replay plays.
    if ((playing() || !game) && ADManager::screenKeyUp(Key::Escape)) {
        // back() clears replay_, which the code below reads, so the frame ends here.
        back();
        return;
    }
    if (!playing()) return;
    // Leaving pause goes to normal speed, even if the replay was at double speed before.
    if (Input::getKeyUp(Key::Space)) setSpeed(speed_ == Speed::PAUSED ? Speed::NORMAL : Speed::PAUSED);
    if (Input::getKeyUp(Key::C)) toggleCamera();
    if (Input::getKeyUp(Key::Alpha1)) setSpeed(Speed::NORMAL);
    if (Input::getKeyUp(Key::Alpha2)) setSpeed(Speed::DOUBLE);

    const double length = replay_->lengthMs() / 1000.0;
    // Stops exactly at the end: with a length of 60 s, 59.99 plus a step of 0.02 gives 60, not
    // 60.01.
    clock_ = std::min(length, clock_ + Time::deltaTime());
    for (size_t i = 0; i < puppets_.size(); ++i)
        puppets_[i].pose(replay_->pose(static_cast<int>(i), clock_));
    const auto& taken = replay_->pickups();
    // Relies on the pickups being sorted by time, as it stops at the first one still to come. One
    // frame can pass several: with pickups at 1500 and 1510 ms, a step from 1.49 s to 1.52 s hides
    // both. The cursor also moves past an index that has no copy.
    while (nextPickup_ < taken.size() && taken[nextPickup_].ms <= clock_ * 1000.0) {
        uint16_t index = taken[nextPickup_++].index;
        if (index < pickupCopies_.size()) pickupCopies_[index]->setActive(false);
    }
    if (clock_ >= length) {
        // Counted in unscaled time, so the hold lasts as long at double speed or in pause as at
        // normal speed.
        heldFor_ += Time::unscaledDeltaTime();
        // After a race the result screen comes back by itself; a file waits
        // for the player, unless there is no window to wait in.
        if (game && heldFor_ >= holdAtEnd) back();
        if (!game && Engine::instance().headless() && heldFor_ >= holdAtEnd) Engine::instance().requestQuit();
    }
}

// Undoes play(): removes the puppets and copies, gives back the pickups the race had not taken,
// and returns the camera to the chase controller. It leaves the time scale and the cars to
// leave().
void ReplayDirector::putAway() {
    for (ReplayPuppet& p : puppets_)
        GameObject::destroy(p.root);
    puppets_.clear();
    if (pickupRoot_) GameObject::destroy(pickupRoot_);
    pickupRoot_ = nullptr;
    pickupCopies_.clear();
    // pickups is public and may have changed size since play() filled liveTaken_, so both sizes
    // bound the loop.
    for (size_t i = 0; i < pickups.size() && i < liveTaken_.size(); ++i)
        if (pickups[i].live && !liveTaken_[i]) pickups[i].live->setActive(true);
    if (replayCamera) {
        replayCamera->setEnabled(false);
        replayCamera->target = nullptr;
    }
    if (chase) chase->setEnabled(true);
    replay_.reset();
}

void ReplayDirector::back() {
    // During a race with no replay on, there is nothing to go back from. In a replay file's scene
    // the call goes on to leave() even then.
    if (!playing() && game) return;
    if (playing()) putAway();
    leave();
}

void ReplayDirector::leave() {
    // The race is over: its world stands still again under the result screen.
    if (game) {
        Time::setTimeScale(0);
        hideRace(false);
    } else {
        Time::setTimeScale(1);
    }
    // Comes last because the callback may open a result window or load another scene, and the time
    // scale must be settled by then.
    if (onBack) onBack();
}

void ReplayDirector::onDestroy() {
    // Leaving the scene in the middle of a replay must not leave time stopped or doubled.
    if (playing()) Time::setTimeScale(1);
}

void ReplayDirector::onGUI() {
    if (!playing() && game) return;
    // Refreshes SCALE before the matrix is built from it. The positions below share one right
    // edge: 668 + 120, 652 + 136 and 12 + 776 all give 788.
    MenuRenderer::updateScale();
    gui::setMatrix(
        glm::scale(Mat4(1.0f), Vec3(1.0f / MenuRenderer::SCALE.x, 1.0f / MenuRenderer::SCALE.y, 1.0f)));
    constexpr float Y = 420, H = 48;
    const Rect2D backRect{668, Y, 120, H};
    if (!playing()) {
        // A replay file's scene with nothing playing still has its way out.
        if (gui::button(backRect, captions_.back, buttonStyle(false))) back();
        return;
    }

    // The replay mark, top left, and the clock.
    gui::GuiStyle mark = buttonStyle(false);
    mark.alignment = gui::TextAnchor::MiddleLeft;
    mark.textColor = REC;
    mark.fontSize = 20;
    const double length = replay_->lengthMs() / 1000.0;
    bool over = clock_ >= length;
    gui::label(Rect2D{12, 12, 260, 36}, "  ● " + (over ? captions_.over : captions_.replay), mark);
    gui::GuiStyle time = buttonStyle(false);
    time.fontStyle = gui::FontStyle::Italic;
    gui::label(Rect2D{652, 12, 136, 36}, clockText(clock_) + " / " + clockText(length), time);

    // Progress along the top of the control bar.
    gui::GuiStyle track;
    track.backgroundColor = BAR;
    gui::label(Rect2D{12, 408, 776, 6}, "", track);
    gui::GuiStyle fill;
    fill.backgroundColor = CHOSEN;
    // A replay of zero length counts as complete, which avoids dividing by zero. At 30 s of 120 s
    // the share is 0.25 and the bar is 194 wide.
    float done = length > 0 ? static_cast<float>(clock_ / length) : 1.0f;
    gui::label(Rect2D{12, 408, 776 * done, 6}, "", fill);

    bool trackside = replayCamera && replayCamera->mode == ReplayCamera::Mode::TRACKSIDE;
    // The button call stands first in the condition so that it is drawn every time; a press on the
    // view already chosen changes nothing.
    if (gui::button(Rect2D{12, Y, 150, H}, captions_.chase, buttonStyle(!trackside)) && trackside)
        toggleCamera();
    if (gui::button(Rect2D{170, Y, 150, H}, captions_.trackside, buttonStyle(trackside)) && !trackside)
        toggleCamera();
    if (gui::button(Rect2D{340, Y, 64, H}, "×1", buttonStyle(speed_ == Speed::NORMAL)))
        setSpeed(Speed::NORMAL);
    if (gui::button(Rect2D{412, Y, 64, H}, "×2", buttonStyle(speed_ == Speed::DOUBLE)))
        setSpeed(Speed::DOUBLE);
    bool paused = speed_ == Speed::PAUSED;
    if (gui::button(Rect2D{484, Y, 130, H}, paused ? captions_.play : captions_.pause, buttonStyle(paused))) {
        // Without this a finished replay would stay at its last frame: one paused at the end plays
        // again from 0.
        if (over) rewind();
        setSpeed(paused ? Speed::NORMAL : Speed::PAUSED);
    }
    // Kept as the last step, because back() clears replay_ and the drawing above reads it.
    if (gui::button(backRect, captions_.back, buttonStyle(false))) back();
}

} // namespace nc::content
