#pragma once

#include "engine/core/Component.h"
#include "race/PickupWatch.h"
#include "race/Replay.h"

#include <functional>
#include <memory>
#include <vector>

namespace nc {

class Game;
class GameObject;

// Records the race beside the race controller: from the end of the
// countdown until the race is decided and shown, every car's pose fifteen
// times a second of race clock, its nitro flame, and the pickups taken. The
// race keeps this last replay in memory; the REPLAY button and
// --save-replay take it from here.
class ReplayRecorder : public Component {
public:
    Game* game = nullptr;
    // Model and paint of a car object; the scene knows its car models.
    std::function<Replay::Car(GameObject*)> describeCar;

    ReplayRecorder();
    ~ReplayRecorder() override;

    // The pickups of the scene, in a fixed order: their index is their name in the replay.
    void watchPickups(const std::vector<GameObject*>& pickups);

    const std::shared_ptr<Replay>& replay() const { return replay_; }
    bool recording() const { return recording_; }
    bool finished() const { return finished_; }

    // Closes the recording as it stands (a run that stops before the race
    // scene has seen its own end); nothing once finished.
    void finishNow();

    void start() override;
    void update() override;
    void onDestroy() override;

    // A pose from a car object: its transform, front wheel steer and nitro flame.
    static Replay::Pose poseOf(GameObject* car);

private:
    void begin();
    void sample(uint32_t ms);
    uint32_t clockMs() const;

    std::shared_ptr<Replay> replay_;
    PickupWatch::Report report_;
    uint16_t pickupCount_ = 0;
    bool recording_ = false;
    bool finished_ = false;
    uint32_t nextMs_ = 0;
    std::vector<Replay::Pose> scratch_;
};

} // namespace nc
