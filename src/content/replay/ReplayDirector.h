#pragma once

#include "content/replay/ReplayPuppet.h"
#include "engine/core/Component.h"
#include "race/Replay.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nc {
class CameraController;
class Game;
class Material;
struct Mesh;
class ReplayRecorder;
} // namespace nc

namespace nc::content {

class ReplayCamera;

// Plays a replay back in the race scene: the recorded cars as puppets, the
// pickups as they were and taken when they were, the chase or trackside
// cameras, speed ×1 / ×2 and pause, then back. After a race it stands in
// for the race until the player goes back to the result screen; started
// from a file it is the whole scene.
class ReplayDirector : public Component {
public:
    enum class Speed { PAUSED, NORMAL, DOUBLE };

    // A pickup as the scene built it; `live` is the race's own object.
    struct PickupLook {
        std::string name;
        Vec3 position{0.0f};
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Material> material;
        GameObject* live = nullptr;
    };

    Game* game = nullptr; // none when playing a file
    ReplayRecorder* recorder = nullptr;
    ReplayCamera* replayCamera = nullptr;
    CameraController* chase = nullptr;
    std::vector<PickupLook> pickups;
    // Played as soon as the scene starts (a replay file).
    std::shared_ptr<const Replay> playOnStart;
    // Where "BACK" leads once the replay has been put away.
    std::function<void()> onBack;
    // Seconds the last frame is held before a replay after a race goes back by itself.
    float holdAtEnd = 2.5f;

    ReplayDirector();
    ~ReplayDirector() override;

    // The race just run, if it was recorded.
    bool canPlayLastRace() const;
    void playLastRace();
    // A replay with no frames ends a replay file's scene at once.
    void play(std::shared_ptr<const Replay> replay);
    // Puts the replay away and goes where "BACK" leads; in a replay file's
    // scene it always does, even with nothing playing.
    void back();
    // From the start again, every pickup back in place.
    void rewind();

    bool playing() const { return replay_ != nullptr; }
    double clock() const { return clock_; }
    Speed speed() const { return speed_; }
    void setSpeed(Speed s);
    void toggleCamera();
    const std::vector<ReplayPuppet>& puppets() const { return puppets_; }

    void start() override;
    void update() override;
    void onGUI() override;
    void onDestroy() override;

private:
    void putAway();
    // Off to `onBack`, with the race's world as the result screen wants it.
    void leave();
    void hideRace(bool hidden);

    std::shared_ptr<const Replay> replay_;
    std::vector<ReplayPuppet> puppets_;
    std::vector<GameObject*> pickupCopies_;
    GameObject* pickupRoot_ = nullptr;
    std::vector<bool> liveTaken_;
    size_t nextPickup_ = 0;
    double clock_ = 0;
    float heldFor_ = 0;
    Speed speed_ = Speed::NORMAL;
    struct Captions {
        std::string replay, chase, trackside, pause, play, back, over;
    } captions_;
};

} // namespace nc::content
