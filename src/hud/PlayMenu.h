#pragma once

#include "engine/render/Canvas2D.h"
#include "hud/BaseMenu.h"

#include <memory>

namespace nc {

class CarData;
class CarManager;
class GameObject;
class ImageButton;

// The controls page: invisible brake (lower left) and nitro (lower right)
// touch zones with their indicator images, the pause button, the respawn
// button offered when the car is stuck, on its roof or driving the wrong
// way, the rescue of a car that fell off the world, and the minimap with a
// dot for every car.
class PlayMenu : public BaseMenu {
public:
    CarManager* carManager = nullptr;
    Rect2D brakePos;
    Rect2D nitroPos;
    Rect2D pausePos;
    Rect2D miniMapSize;
    Rect2D brakeEventPos;
    Rect2D nitroEventPos;
    std::unique_ptr<ImageButton> pauseButton;
    std::unique_ptr<ImageButton> respawnButton;
    Rect2D enemyPos{0, 0, 4, 4};
    Rect2D playerPos{0, 0, 4, 4};
    float tempWidth = 0;  // minimap units per metre along world x
    float tempHeight = 0; // minimap units per metre along world z

    // Below this world height the car has left the world and is put back.
    static constexpr float FALL_HEIGHT = -50.0f;

    explicit PlayMenu(MenuRenderer* menuRenderer);
    ~PlayMenu() override;

    void render() override;
    void drawMinimap();
    void drawControlButton();
    void onPauseClick();
    void onRespawnClick();

    // Top-left corner of a car's dot for a world position: world x to the
    // right, world z upward, the origin at the minimap's bottom-left corner.
    Vec2 minimapPoint(const Vec3& world) const;

private:
    GameObject* playerCar() const;
    CarData* playerData() const;
    void handleInput();
    void pressBrake(CarData* data);
    void release(CarData* data);
};

} // namespace nc
