/*
 * Draws the minimap and the touch controls, and turns mouse and finger presses into braking,
 * nitro, respawn and pause. The constructor fixes the layout, the minimap scale and the car
 * manager pointer; render() then draws the map, draws the controls and handles input last. Because
 * the brake and nitro images are drawn before input is read, a press shows on them from the next
 * pass. Brake and nitro input is handled just while the race is running.
 */
#include "hud/PlayMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "hud/ImageButton.h"
#include "hud/MenuRenderer.h"
#include "race/CarManager.h"
#include "race/Game.h"
#include "track/Map.h"
#include "vehicles/CarData.h"
#include "vehicles/PlayerCarController.h"

namespace nc {

namespace {

// The right and bottom edges are outside: in a zone from 0 to 300, x = 300 does not count.
bool contains(const Rect2D& r, Vec2 p) {
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

// (800 − W) / 2 in whole units, so the button sits on the centre line.
float centred(float width) {
    return static_cast<float>(static_cast<int>(MenuRenderer::CANVAS_WIDTH - width) / 2);
}

} // namespace

PlayMenu::PlayMenu(MenuRenderer* menuRenderer) : BaseMenu(menuRenderer) {
    // The zones are separate from the indicator images. The nitro zone ends at x = 860, past the
    // 800-unit canvas, so it covers the screen's right edge.
    brakeEventPos = Rect2D{0, 200, 300, 240};
    nitroEventPos = Rect2D{560, 200, 300, 240};
    MenuRenderer& m = *menuRenderer;
    Game* game = m.game;
    // Not owned, and read just once, so the race must have made its car manager before this page
    // is created.
    carManager = game ? game->carManager.get() : nullptr;
    if (game && !carManager) Log::warning("HUD: the race has no car manager yet; the controls do nothing");

    brakePos = m.imageRect(10, 330, m.brakeUp);
    nitroPos = m.imageRect(650, 330, m.nitroUp);
    pausePos = Rect2D{50, 10, m.imageSize(m.pauseUp).x, m.imageSize(m.pauseDown).y};
    miniMapSize = m.imageRect(530, 100, m.miniMap);

    Transform* end = game && game->map ? game->map->worldEnd : nullptr;
    Vec3 far = end ? end->position() : Vec3(0.0f);
    // The world is taken to run from the origin to worldEnd. A map image 200 units wide over 1000
    // metres gives 0.2 units per metre. The test also prevents a division by zero; otherwise both
    // scales stay 0.
    if (far.x > 0 && far.z > 0) {
        tempWidth = miniMapSize.width / far.x;
        tempHeight = miniMapSize.height / far.z;
    } else if (game) {
        Log::warning(
            "HUD: the map's worldEnd is missing or not beyond the origin; the minimap dots stay in a corner");
    }

    Vec2 respawn = m.imageSize(m.respawnUp);
    respawnButton = std::make_unique<ImageButton>(m.respawnUp, m.respawnDown,
                                                  Rect2D{centred(respawn.x), 350, respawn.x, respawn.y});
    pauseButton = std::make_unique<ImageButton>(m.pauseUp, m.pauseDown, pausePos);
    respawnButton->onClick = [this] { onRespawnClick(); };
    pauseButton->onClick = [this] { onPauseClick(); };
}

// Defined here because destroying the unique_ptr members needs the full ImageButton type, which
// the header just declares.
PlayMenu::~PlayMenu() = default;

void PlayMenu::render() {
    drawMinimap();
    drawControlButton();
}

// The first car in the list is the player's. The entry itself may be null, so callers check the
// result.
GameObject* PlayMenu::playerCar() const {
    return carManager && !carManager->carList.empty() ? carManager->carList[0] : nullptr;
}

CarData* PlayMenu::playerData() const {
    GameObject* car = playerCar();
    return car ? car->getComponent<CarData>() : nullptr;
}

Vec2 PlayMenu::minimapPoint(const Vec3& world) const {
    // Canvas y grows downward, so z is subtracted from the height: with y = 100, height 150 and
    // 0.15 units per metre, z = 200 lands at 100 + 150 - 30 = 220.
    return Vec2(world.x * tempWidth + miniMapSize.x,
                miniMapSize.y + (miniMapSize.height - world.z * tempHeight));
}

void PlayMenu::drawMinimap() {
    MenuRenderer& m = *menuRenderer;
    gui::drawTexture(miniMapSize, m.miniMap);
    if (!carManager) return;
    const auto& cars = carManager->carList;
    if (!cars.empty() && cars[0]) {
        Vec2 p = minimapPoint(cars[0]->transform().position());
        playerPos.x = p.x;
        playerPos.y = p.y;
        gui::drawTexture(playerPos, m.playerIndicator);
    }
    // Index 0 was the player. The other cars share one rectangle, moved for each dot, and are
    // drawn over the player's dot where they meet.
    for (size_t i = 1; i < cars.size(); ++i) {
        if (!cars[i]) continue;
        Vec2 p = minimapPoint(cars[i]->transform().position());
        enemyPos.x = p.x;
        enemyPos.y = p.y;
        gui::drawTexture(enemyPos, m.enemyIndicator);
    }
}

void PlayMenu::drawControlButton() {
    MenuRenderer& m = *menuRenderer;
    pauseButton->draw();
    gui::drawTexture(brakePos, carManager && carManager->isBrake ? m.brakeDown : m.brakeUp);
    CarData* data = playerData();
    gui::drawTexture(nitroPos, data && data->IsNitroUsing() ? m.nitroDown : m.nitroUp);
    // Everything below, including pressBrake() and release(), uses carManager without checking it
    // again.
    if (!carManager) return;

    GameObject* car = playerCar();
    if (car && car->transform().position().y < FALL_HEIGHT) carManager->respawnPlayerCar();

    PlayerCarController* controller = carManager->playerCarController;
    // Being stuck or driving the wrong way takes precedence, so the roof case below, which also
    // stops the body, runs just when neither applies. Its dot product turns negative once the car
    // tilts beyond 90 degrees.
    if ((controller && controller->isStuck) || m.IsWrongWay()) {
        respawnButton->draw();
    } else if (car && glm::dot(car->transform().up(), Vec3(0, 1, 0)) < 0) {
        // On its roof the car could rock for ever: hold it still and offer the respawn.
        if (RigidBody* body = car->getComponent<RigidBody>()) body->setVelocity(Vec3(0.0f));
        respawnButton->draw();
    }

    // No brake or nitro before the start.
    if (Game::GameState() != Game::RUNNING) return;
    handleInput();
}

// Runs once per press, not in each pass; isBrake then stays set until release(). Braking also ends
// nitro.
void PlayMenu::pressBrake(CarData* data) {
    if (carManager->playerCarController) carManager->playerCarController->UpdateTorque(true);
    carManager->isBrake = true;
    if (data) data->activateNitro(false);
}

void PlayMenu::release(CarData* data) {
    if (data) data->runningForward();
    carManager->isBrake = false;
}

void PlayMenu::handleInput() {
    CarData* data = playerData();
    // The mouse acts as one finger.
    if (Input::getMouseButtonDown(0)) {
        Vec2 p = MenuRenderer::toCanvas(Input::mousePosition());
        if (contains(brakeEventPos, p))
            pressBrake(data);
        else if (contains(nitroEventPos, p) && data)
            data->activateNitro(true);
    }
    // Tested after the press, so a click that starts and ends within one pass still finishes
    // released. The pointer's position does not matter.
    if (Input::getMouseButtonUp(0)) release(data);

    int count = Input::touchCount();
    for (int k = 0; k < count; ++k) {
        Touch touch = Input::getTouch(k);
        Vec2 p = MenuRenderer::toCanvas(touch.position);
        // Only the start and end of a touch act, so sliding a finger into or out of a zone changes
        // nothing.
        switch (touch.phase) {
        case TouchPhase::Began:
            if (contains(brakeEventPos, p))
                pressBrake(data);
            else if (contains(nitroEventPos, p) && data)
                data->activateNitro(true);
            break;
        case TouchPhase::Ended:
            // Lifting any finger releases the brake, wherever it began.
            release(data);
            break;
        default:
            break;
        }
    }
}

void PlayMenu::onPauseClick() {
    if (menuRenderer->game) menuRenderer->game->pauseGame();
}

void PlayMenu::onRespawnClick() {
    // The button can appear during the countdown too, so the race state is checked when it is
    // clicked.
    if (Game::GameState() == Game::RUNNING && carManager) carManager->respawnPlayerCar();
}

} // namespace nc
