#include "hud/MenuRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/platform/ADManager.h"
#include "engine/render/Texture.h"
#include "hud/InfoRenderer.h"
#include "hud/PlayMenu.h"
#include "race/Game.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace nc {

Vec2 MenuRenderer::SCALE{1.0f, 1.0f};

MenuRenderer::MenuRenderer() {
    updateScale();
}

MenuRenderer::~MenuRenderer() = default;

void MenuRenderer::updateScale() {
    SCALE = Vec2(CANVAS_WIDTH / static_cast<float>(std::max(gui::screenWidth(), 1)),
                 CANVAS_HEIGHT / static_cast<float>(std::max(gui::screenHeight(), 1)));
}

Vec2 MenuRenderer::toCanvas(Vec2 screenPosition) {
    // Screen positions count from the bottom edge, the canvas from the top.
    return Vec2(screenPosition.x * SCALE.x,
                (static_cast<float>(gui::screenHeight()) - screenPosition.y) * SCALE.y);
}

Vec2 MenuRenderer::imageSize(const Image& image) const {
    if (!image) return Vec2(0.0f);
    float k = artScale > 0 ? artScale : 1.0f;
    return Vec2(static_cast<float>(image->width()) / k, static_cast<float>(image->height()) / k);
}

Rect2D MenuRenderer::imageRect(float x, float y, const Image& image) const {
    Vec2 size = imageSize(image);
    return Rect2D{x, y, size.x, size.y};
}

void MenuRenderer::initMiniMap() {
    if (!game) {
        // The scene should have given us the controller; find it as other parts do.
        if (GameObject* manager = GameObject::find("GameManager")) game = manager->getComponent<Game>();
        if (!game) Log::warning("HUD: no race controller; the HUD shows no race data");
    }
    updateScale();
    playMenu = std::make_unique<PlayMenu>(this);
    infoRenderer = std::make_unique<InfoRenderer>(this);
}

void MenuRenderer::onGUI() {
    updateScale();
    gui::setMatrix(glm::scale(Mat4(1.0f), Vec3(1.0f / SCALE.x, 1.0f / SCALE.y, 1.0f)));

    if (Game::GameState() == Game::RUNNING && ADManager::screenKeyUp(Key::Escape) && game) game->pauseGame();

    Game::GAME_STATE state = Game::GameState();
    bool shown = (state == Game::START || state == Game::RUNNING) && playMenu && infoRenderer;
    if (shown) {
        playMenu->render();
        infoRenderer->render();
    }
    setTouchZones(shown);
}

void MenuRenderer::onDisable() {
    setTouchZones(false);
}

void MenuRenderer::setTouchZones(bool shown) {
    // The brake and nitro keys touch the screen inside the zones; while the
    // HUD is hidden they touch nothing, so they cannot press a window's buttons.
    if (shown) {
        Input::setVirtualTouchZone(VirtualTouch::Brake, gui::guiToScreenRect(playMenu->brakeEventPos));
        Input::setVirtualTouchZone(VirtualTouch::Nitro, gui::guiToScreenRect(playMenu->nitroEventPos));
    } else {
        Input::setVirtualTouchZone(VirtualTouch::Brake, ScreenRect{});
        Input::setVirtualTouchZone(VirtualTouch::Nitro, ScreenRect{});
    }
}

} // namespace nc
