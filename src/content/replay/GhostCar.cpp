/*
 * Runs the stored best quick race on this map beside the live one and stores the current race when
 * it is better. start() loads the recording and builds the see-through car, update() poses it by
 * the race clock and waits for the race to be decided, and onGUI() marks it on the minimap.
 * Outside a quick race no car is made and nothing is stored.
 */
#include "content/replay/GhostCar.h"

#include "data/RecordProfile.h"
#include "engine/core/GameObject.h"
#include "engine/gui/Gui.h"
#include "hud/MenuRenderer.h"
#include "hud/PlayMenu.h"
#include "hud/art/HudArt.h"
#include "hud/art/Raster.h"
#include "race/Game.h"
#include "race/GameData.h"
#include "race/GhostStore.h"
#include "race/RaceRecords.h"
#include "race/ReplayRecorder.h"

#include <glm/gtc/matrix_transform.hpp>

namespace nc::content {

namespace {

// Ghosts finish their race a little after their last frame.
constexpr double FADE_AFTER_END = 1.0;

std::shared_ptr<Texture> ghostDot() {
    using S = hud::HudArtSizes;
    hud::Raster r(S::DOT, S::DOT, hud::HUD_ART_SCALE * 4);
    Vec2 c(S::DOT / 2);
    // The dark disc goes first and the light one over it, 0.7 - 0.1 = 0.6 units smaller in radius,
    // which leaves a dark rim.
    r.fill([c](Vec2 p) { return hud::sdCircle(p, c, S::DOT / 2 - 0.1f); },
           hud::Rgba{0.02f, 0.02f, 0.03f, 0.7f});
    r.fill([c](Vec2 p) { return hud::sdCircle(p, c, S::DOT / 2 - 0.7f); },
           hud::Rgba{0.75f, 0.95f, 1.0f, 0.8f});
    return r.toTexture();
}

} // namespace

void GhostCar::start() {
    quickRace_ = GameData::level == -1;
    if (!quickRace_) return;
    ghost_ = GhostStore::load(saveFile, map);
    // With ghosts switched off ghost_ stays loaded, because keepIfBest() still compares against
    // it.
    if (!ghost_ || !RecordProfile().ghostsOn()) return;
    puppet_ = ReplayPuppet::create(ghost_->cars[0], "Ghost", ALPHA);
    puppet_.pose(ghost_->pose(0, 0));
    dot_ = ghostDot();
}

void GhostCar::update() {
    if (!game) return;
    Game::GAME_STATE state = Game::GameState();
    if (puppet_.root) {
        // The ghost drives the race; the result screens and the replay have no place for it.
        bool racing = state == Game::START || state == Game::RUNNING || state == Game::PAUSE;
        // Through the start phase the clock is held at 0, so the ghost waits in its first pose. A
        // 60 s recording then stays visible until the clock passes 61 s.
        double clock = state == Game::START ? 0.0 : game->DeltaTime();
        bool shown = racing && clock <= ghost_->lengthMs() / 1000.0 + FADE_AFTER_END;
        if (puppet_.root->activeSelf() != shown) puppet_.root->setActive(shown);
        if (shown) puppet_.pose(ghost_->pose(0, clock));
    }
    // Kept as soon as the race is decided: a lap race is decided on the line.
    if (!decided_ && records && records->result().decided) {
        decided_ = true;
        keepIfBest();
    }
}

void GhostCar::keepIfBest() {
    if (!quickRace_ || GameData::selectedMode != GameData::NORMAL || !recorder || !records->result().finished)
        return;
    Replay candidate = recorder->replay()->onlyCar(0);
    // Only car 0 is kept, and its time comes from the race records, not from the length of the
    // recording.
    candidate.raceTime = records->result().raceTime;
    if (!GhostStore::isBetter(candidate, ghost_.get())) return;
    saved_ = GhostStore::save(saveFile, map, candidate);
}

void GhostCar::onGUI() {
    if (!puppet_.root || !puppet_.root->activeSelf() || !hud || !hud->playMenu) return;
    Game::GAME_STATE state = Game::GameState();
    if (state != Game::START && state != Game::RUNNING) return;
    gui::setMatrix(
        glm::scale(Mat4(1.0f), Vec3(1.0f / MenuRenderer::SCALE.x, 1.0f / MenuRenderer::SCALE.y, 1.0f)));
    Vec2 p = hud->playMenu->minimapPoint(puppet_.root->transform().position());
    gui::drawTexture(Rect2D{p.x, p.y, hud::HudArtSizes::DOT, hud::HudArtSizes::DOT}, dot_);
}

} // namespace nc::content
