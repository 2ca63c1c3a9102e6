// What the page's tests read from a running game: the scene, the race state
// and the player's car controls, as one JSON text.
#include "data/ProfileManager.h"
#include "engine/core/Core.h"
#include "engine/ui/Ui.h"
#include "race/CarManager.h"
#include "race/Game.h"
#include "vehicles/CarData.h"
#include "vehicles/PlayerCarController.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <string>

extern "C" EMSCRIPTEN_KEEPALIVE const char* nc_web_probe() {
    static std::string text;
    nlohmann::json j;
    nc::Scene* scene = nc::Engine::exists() ? nc::Engine::instance().scenes().activeScene() : nullptr;
    j["scene"] = scene ? scene->name() : "";
    j["gameState"] = static_cast<int>(nc::Game::GameState());
    j["paused"] = nc::Game::GameState() == nc::Game::PAUSE;
    j["clock"] = nc::Time::time();
    j["frames"] = nc::Time::frameCount();
    j["cash"] = nc::ProfileManager::userProfile ? nc::ProfileManager::userProfile->Cash() : -1;
    nc::GameObject* player = nc::BaseCarManager::playerscar;
    // The player's car is only there while a race scene is.
    const bool race = scene && scene->name().rfind("SLevel_", 0) == 0;
    nc::CarData* car = race && player ? player->getComponent<nc::CarData>() : nullptr;
    nc::Game* game = race ? scene->findComponent<nc::Game>() : nullptr;
    if (game && game->carManager) j["brakeHeld"] = game->carManager->isBrake;
    if (car) {
        const nc::PlayerCarController* controller = car->playerController();
        j["car"] = {{"axis", car->axis},
                    {"steer", car->currentSteerAngle},
                    {"brake", car->isBrake},
                    {"nitro", car->isNitroUsing},
                    {"nitroBar", car->nitroBar},
                    {"speed", car->currentSpeed},
                    {"crashed", controller && controller->isCrash}};
    }
    text = j.dump();
    return text.c_str();
}

// Where the buttons (and switches, sliders) of this name are, as the game's
// input points (canvas pixels, y up from the bottom), and whether a tap
// there reaches them.
extern "C" EMSCRIPTEN_KEEPALIVE const char* nc_web_buttons(const char* name) {
    static std::string text;
    nlohmann::json list = nlohmann::json::array();
    nc::Scene* scene = nc::Engine::exists() ? nc::Engine::instance().scenes().activeScene() : nullptr;
    nc::ui::UiSystem* ui = nc::ui::UiSystem::get();
    if (scene && ui) {
        for (nc::ui::Widget* b : scene->findComponents<nc::ui::Widget>()) {
            if (!b->handlesPointer() || b->gameObject()->name() != name ||
                !b->gameObject()->activeInHierarchy())
                continue;
            const nc::Rect2D& r = b->canvasRect();
            const nc::Vec2 centre(r.x + r.width / 2, r.y + r.height / 2);
            const nc::Vec2 at = ui->layout().toInput(centre);
            list.push_back(
                {{"x", at.x}, {"y", at.y}, {"reachable", ui->widgetAt(centre) == b && b->acceptsPointer()}});
        }
    }
    text = list.dump();
    return text.c_str();
}
