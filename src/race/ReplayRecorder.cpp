/*
 * Samples every car's pose on the race clock into a Replay that the caller can share.
 * watchPickups() comes first, since begin() copies its count; update() then waits for a running
 * race with cars, begins the recording, and samples until finishNow() closes it. All times, for
 * frames and pickups alike, come from clockMs(), so they share one scale. The replay sits behind a
 * shared pointer and can outlive the recorder.
 */
#include "race/ReplayRecorder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/WheelCollider.h"
#include "race/CarManager.h"
#include "race/Game.h"
#include "race/GameData.h"
#include "vehicles/CarData.h"

#include <algorithm>
#include <cmath>

namespace nc {

namespace {
// Room for ten minutes of race before the frame list grows.
constexpr size_t RESERVED_FRAMES = 10 * 60 * 1000 / Replay::SAMPLE_MS;
} // namespace

ReplayRecorder::ReplayRecorder()
    : replay_(std::make_shared<Replay>()), report_(std::make_shared<std::function<void(uint16_t)>>()) {}

// The pickup watches share this one function object, so emptying it here reaches them all and none
// is left holding a call into a destroyed recorder.
ReplayRecorder::~ReplayRecorder() {
    *report_ = nullptr;
}

void ReplayRecorder::onDestroy() {
    *report_ = nullptr;
}

void ReplayRecorder::watchPickups(const std::vector<GameObject*>& pickups) {
    // The cap also lets the 16-bit loop counter below reach its end instead of wrapping to 0.
    pickupCount_ = static_cast<uint16_t>(std::min<size_t>(pickups.size(), 65535));
    for (uint16_t i = 0; i < pickupCount_; ++i) {
        // A null entry still uses up its index: with the second of three missing, the third is
        // still 2.
        if (!pickups[i]) continue;
        PickupWatch* watch = pickups[i]->addComponent<PickupWatch>();
        watch->index = i;
        watch->report = report_;
    }
    *report_ = [this](uint16_t index) {
        // A car takes a pickup in a physics step; a scene being left takes
        // them all at once outside any step, and that is no part of the race.
        if (recording_ && !finished_ && Time::state().inFixedStep) replay_->addPickup(clockMs(), index);
    };
}

void ReplayRecorder::start() {
    if (!game) game = gameObject()->getComponent<Game>();
}

uint32_t ReplayRecorder::clockMs() const {
    float t = game ? game->DeltaTime() : 0.0f;
    return std::isfinite(t) && t > 0 ? static_cast<uint32_t>(std::lround(static_cast<double>(t) * 1000.0))
                                     : 0;
}

Replay::Pose ReplayRecorder::poseOf(GameObject* car) {
    Replay::Pose p;
    if (!car) return p;
    p.position = car->transform().position();
    p.rotation = car->transform().rotation();
    if (CarData* data = car->getComponent<CarData>()) {
        // Without an enabled front left wheel the steer stays 0.
        if (data->wheelFL && data->wheelFL->enabled()) p.steer = data->wheelFL->steerAngle;
        p.nitro = data->nitro && data->nitro->activeSelf();
    }
    return p;
}

void ReplayRecorder::begin() {
    CarManager& cars = *game->carManager;
    std::vector<Replay::Car> list;
    for (GameObject* car : cars.carList)
        list.push_back(describeCar ? describeCar(car) : Replay::Car{});
    Replay& r = *replay_;
    r.map = static_cast<uint8_t>(std::clamp(static_cast<int>(GameData::selectedMap), 0, 5));
    r.mode = static_cast<uint8_t>(std::clamp(static_cast<int>(GameData::selectedMode), 0, 2));
    r.level = static_cast<int8_t>(std::clamp(GameData::level, -1, 35));
    r.laps = static_cast<uint8_t>(std::clamp(GameData::numberRaces, 0, 255));
    r.duration = GameData::duration;
    r.checkpoints = static_cast<uint8_t>(std::clamp(GameData::numberCheckpoints, 0, 255));
    r.pickupCount = pickupCount_;
    r.result = Replay::NONE;
    r.begin(std::move(list), RESERVED_FRAMES);
    // sample() fills one entry per car without checking the size, so the car list must not grow
    // after this.
    scratch_.resize(cars.carList.size());
    recording_ = true;
    nextMs_ = 0;
}

void ReplayRecorder::sample(uint32_t ms) {
    const auto& cars = game->carManager->carList;
    for (size_t i = 0; i < cars.size(); ++i)
        scratch_[i] = poseOf(cars[i]);
    replay_->addFrame(ms, scratch_.data());
}

void ReplayRecorder::finishNow() {
    if (finished_ || !recording_) return;
    uint32_t ms = clockMs();
    // A last pose is added only if the clock has moved on, which keeps frame times strictly
    // rising.
    if (replay_->frameCount() == 0 || ms > replay_->lengthMs()) sample(ms);
    Game::GAME_STATE state = Game::GameState();
    replay_->result = state == Game::WIN ? Replay::WON : state == Game::LOSE ? Replay::LOST : Replay::NONE;
    replay_->raceTime = game->DeltaTime();
    finished_ = true;
}

void ReplayRecorder::update() {
    if (finished_ || !game || !game->carManager) return;
    Game::GAME_STATE state = Game::GameState();
    if (!recording_) {
        if (state != Game::RUNNING || game->carManager->carList.empty()) return;
        begin();
    }
    uint32_t ms = clockMs();
    // Tested before the RUNNING check below, because a decided race is no longer RUNNING and would
    // never be closed.
    if (state == Game::WIN || state == Game::LOSE || ms >= Replay::LONGEST_MS) {
        finishNow();
        return;
    }
    if (state != Game::RUNNING) return;
    if (ms < nextMs_ && replay_->frameCount() > 0) return;
    if (replay_->frameCount() > 0 && ms <= replay_->lengthMs()) return;
    sample(ms);
    // Stepping from the due time rather than from `ms` stops late frames from adding up: samples
    // at 5 and 70 make 66 and then 132 due. After a stall, say due 132 but sampled at 500, `ms +
    // 1` gives 501, so the missed samples are not made up in a burst.
    nextMs_ = std::max(nextMs_ + Replay::SAMPLE_MS, ms + 1);
}

} // namespace nc
