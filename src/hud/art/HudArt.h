#pragma once

#include <functional>
#include <string>

#include <cstdint>
#include <memory>
#include <vector>

namespace nc {

class MenuRenderer;
class Texture;

namespace hud {

// Sizes of the HUD images in canvas units (the pixel size is this times the
// art scale). The layout of the pages follows from them: the banner is
// centred at the top, the gauge fill lies over the banner's empty track at
// x 270, the speedometer pod hangs centred from y 25.
struct HudArtSizes {
    static constexpr float BANNER_W = 580, BANNER_H = 86;
    static constexpr float DIAL_W = 150, DIAL_H = 100;
    static constexpr float GAUGE_W = 260, GAUGE_H = 20;
    static constexpr float CAPTION_W = 84, CAPTION_H = 22;
    static constexpr float CHECKS_CAPTION_W = 104;
    static constexpr float PEDAL_BUTTON = 104; // brake and nitro
    static constexpr float PAUSE_BUTTON = 48;
    static constexpr float RESPAWN_BUTTON = 80;
    static constexpr float DOT = 4;
    // The speed bar: a row of segments along the pod's foot, under the clock;
    // where it lies in the pod and its size.
    static constexpr int SPEED_SEGMENTS = 13;
    static constexpr float SPEED_BAR_X = 21, SPEED_BAR_Y = 86;
    static constexpr float SPEED_BAR_W = 108, SPEED_BAR_H = 8;
    static constexpr float GAP_ICON = 10;
    // The minimap's longer side.
    static constexpr float MINIMAP_SIZE = 150;
};

// Pixels per canvas unit of the HUD art: sharp up to twice the canvas size.
constexpr float HUD_ART_SCALE = 2.0f;

// Draws every HUD image and the number font and assigns them to the HUD
// root, with its art scale. The minimap is assigned separately (it belongs
// to the map): see minimapTexture.
// Captions ("POS", "LAP", "CHECKPOINT") pass through `localise` when given,
// so they read in the player's language.
void assignHudArt(MenuRenderer& hud, float scale = HUD_ART_SCALE,
                  const std::function<std::string(const std::string&)>& localise = nullptr);

// The map's minimap picture (RGBA rows from the top) framed for the HUD:
// rounded corners and a thin accent border drawn inside the picture, so the
// world rectangle still covers it exactly.
std::shared_ptr<Texture> minimapTexture(int width, int height, const std::vector<uint8_t>& rgba, float scale);

// The game's icon for a home screen: the nitro flame on the HUD's dark
// panel, square, `pixels` wide, with a safe margin for round masks.
std::shared_ptr<Texture> appIcon(int pixels);

} // namespace hud
} // namespace nc
