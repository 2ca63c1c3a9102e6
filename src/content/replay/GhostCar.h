#pragma once

#include "content/replay/ReplayPuppet.h"
#include "engine/core/Component.h"
#include "race/Replay.h"

#include <filesystem>
#include <memory>

namespace nc {
class Game;
class MenuRenderer;
class RaceRecords;
class ReplayRecorder;
class Texture;
} // namespace nc

namespace nc::content {

// The ghost of a quick race: the player's best quick race on this map,
// driven again by the race clock as a see-through car of the recorded model
// and paint that touches nothing, with its own dot on the minimap. When
// this race beats it, this race becomes the map's ghost. The settings can
// hide it; it is still kept.
class GhostCar : public Component {
public:
    static constexpr float ALPHA = 0.38f;

    Game* game = nullptr;
    ReplayRecorder* recorder = nullptr;
    RaceRecords* records = nullptr;
    MenuRenderer* hud = nullptr;
    std::filesystem::path saveFile; // its ghosts are kept beside it, named after it
    int map = 0;

    const std::shared_ptr<const Replay>& ghost() const { return ghost_; }
    GameObject* car() const { return puppet_.root; }
    bool saved() const { return saved_; }
    const Texture* minimapDot() const { return dot_.get(); }

    void start() override;
    void update() override;
    void onGUI() override;

private:
    void keepIfBest();

    std::shared_ptr<const Replay> ghost_;
    ReplayPuppet puppet_;
    std::shared_ptr<Texture> dot_;
    bool quickRace_ = false;
    bool decided_ = false;
    bool saved_ = false;
};

} // namespace nc::content
