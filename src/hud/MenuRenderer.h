#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Canvas2D.h"

#include <memory>
#include <string>

namespace nc {

class Font;
class Game;
class InfoRenderer;
class PlayMenu;
class Texture;
namespace gui {
struct GuiSkin;
}

// The in-race HUD root: owns the HUD's art, lays it out on the 800 × 480
// reference canvas scaled to the screen, shows the HUD during the countdown
// and the race, and pauses the race on the back key (Escape).
class MenuRenderer : public Component {
public:
    using Image = std::shared_ptr<Texture>;

    static constexpr float CANVAS_WIDTH = 800;
    static constexpr float CANVAS_HEIGHT = 480;

    // (800 / screen width, 480 / screen height): screen pixels to canvas
    // units. Refreshed in every GUI pass, so a resized window or a switch to
    // full screen keeps touches where they are drawn.
    static Vec2 SCALE;

    Game* game = nullptr;
    // Assigned with the art; the HUD draws with the GUI's default skin.
    std::shared_ptr<gui::GuiSkin> skin;
    std::shared_ptr<Font> numberFont;
    std::shared_ptr<Font> textFont; // assigned with the art; no label uses it
    // The warning as the player reads it; the scene may put it in their language.
    std::string wrongWayText = "Wrong Way";
    std::string finalLapText = "FINAL LAP";
    std::string bestLapText = "BEST";
    Image miniMap;
    Image enemyIndicator;
    Image playerIndicator;
    Image winImage, loseImage; // assigned with the art; the HUD does not draw them
    Image topMenu;
    Image speedMeter;
    Image lapImage;
    Image checksImage;
    Image posImage;
    Image nitroBar;
    Image speedBar;              // the speed bar's lit segments, over the pod's dim ones
    Image aheadIcon, behindIcon; // beside the gaps to the cars ahead and behind
    Image nitroUp, nitroDown;
    Image brakeUp, brakeDown;
    Image pauseUp, pauseDown;
    Image respawnUp, respawnDown;
    std::unique_ptr<PlayMenu> playMenu;
    std::unique_ptr<InfoRenderer> infoRenderer;
    // Pixels of the HUD images per canvas unit: art drawn at twice the
    // canvas resolution stays sharp on large screens. Rectangles that take
    // an image's size use its size in canvas units.
    float artScale = 1;

    MenuRenderer();
    ~MenuRenderer() override;

    int PlayerOrder() const { return playerOrder; }
    void setPlayerOrder(int order) { playerOrder = order; }
    bool IsWrongWay() const { return isWrongWay; }
    void setIsWrongWay(bool wrongWay) { isWrongWay = wrongWay; }
    bool isMiniMapReady() const { return playMenu && infoRenderer; }

    // Creates the controls page and then the information page; both read
    // the car manager and the map, so the race controller calls this right
    // after it has made its car manager.
    void initMiniMap();

    void onGUI() override;
    void onDisable() override;

    // Width and height of an image in canvas units (zero for none).
    Vec2 imageSize(const Image& image) const;
    // Rectangle at (x, y) with the size of the image.
    Rect2D imageRect(float x, float y, const Image& image) const;
    // A screen position (pixels, y = 0 at the bottom) on the canvas.
    static Vec2 toCanvas(Vec2 screenPosition);
    // Recomputes SCALE from the current screen size.
    static void updateScale();

private:
    void setTouchZones(bool shown);

    bool isWrongWay = false;
    int playerOrder = 0;
};

} // namespace nc
