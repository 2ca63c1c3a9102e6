#pragma once

#include "engine/gui/Gui.h"
#include "engine/render/Texture.h"
#include "game/vehicles/VehicleFixture.h"
#include "hud/ImageButton.h"
#include "hud/InfoRenderer.h"
#include "hud/MenuRenderer.h"
#include "hud/PlayMenu.h"

#include <functional>

namespace nc::test {

// Plain images of fixed sizes (one pixel a canvas unit), so every rectangle
// of the HUD is known exactly.
inline void giveFlatArt(MenuRenderer& hud) {
    auto image = [](int w, int h) { return std::make_shared<Texture>(w, h); };
    hud.artScale = 1;
    hud.miniMap = image(150, 75);
    hud.enemyIndicator = image(4, 4);
    hud.playerIndicator = image(4, 4);
    hud.topMenu = image(580, 86);
    hud.speedMeter = image(150, 100);
    hud.lapImage = image(84, 22);
    hud.checksImage = image(104, 22);
    hud.posImage = image(84, 22);
    hud.nitroBar = image(200, 20);
    hud.nitroUp = image(104, 104);
    hud.nitroDown = image(104, 104);
    hud.brakeUp = image(104, 104);
    hud.brakeDown = image(104, 104);
    hud.pauseUp = image(48, 48);
    hud.pauseDown = image(48, 48);
    hud.respawnUp = image(80, 80);
    hud.respawnDown = image(80, 80);
}

// A running race with the player's hand-built car at the origin, the HUD
// dressed with flat art and a map whose far corner is (1000, 0, 500).
struct HudTest : VehicleTest {
    MenuRenderer* hud = nullptr;
    GameObject* worldEnd = nullptr;

    void startHud() {
        startWithCar();
        if (HasFatalFailure()) return;
        dressHud();
    }
    // Art, worldEnd and fresh pages for whatever race state the test built.
    void dressHud() {
        hud = game->menuRenderer;
        hud->game = game;
        giveFlatArt(*hud);
        worldEnd = GameObject::create("WorldEnd");
        worldEnd->transform().setPosition(Vec3(1000, 0, 500));
        map->worldEnd = &worldEnd->transform();
        hud->initMiniMap();
    }
    PlayMenu& page() { return *hud->playMenu; }
    ScriptedInput& in() { return Input::scripted(); }
    void frame() { engine->runFrame(FRAME); }
    void frames(int n) {
        for (int k = 0; k < n; ++k)
            frame();
    }
    // One GUI pass of the HUD outside the frame loop, with what it drew.
    std::vector<gui::DrawCall> pass() {
        gui::Recording rec;
        hud->onGUI();
        return rec.calls();
    }
    // Where a canvas point is on the screen, in input pixels (y from the bottom).
    static Vec2 screenOf(Vec2 canvas) {
        float w = static_cast<float>(Input::screenWidth()), h = static_cast<float>(Input::screenHeight());
        return Vec2(canvas.x * w / 800.0f, h - canvas.y * h / 480.0f);
    }
    static int countTexture(const std::vector<gui::DrawCall>& calls, const MenuRenderer::Image& image) {
        int n = 0;
        for (const gui::DrawCall& c : calls)
            n += c.texture == image.get();
        return n;
    }
    static const gui::DrawCall* textAt(const std::vector<gui::DrawCall>& calls, const Rect2D& rect) {
        for (const gui::DrawCall& c : calls)
            if (c.kind == gui::DrawCall::Kind::Text && c.rect.x == rect.x && c.rect.y == rect.y) return &c;
        return nullptr;
    }
    // Lets go of every finger and key and puts the controls back to idle.
    void settle() {
        in().releaseAll();
        frames(2);
        data->activateNitro(false);
        data->runningForward();
        cm->isBrake = false;
    }
};

} // namespace nc::test
