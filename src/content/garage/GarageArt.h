#pragma once

#include <array>
#include <memory>

namespace nc::ui {
struct Sprite;
}

namespace nc::content {

struct CityFrame;

// The pictures of the showroom and the pre-race shop, drawn by code: the
// menu art's style (dark rounded shapes, cyan accent, gold money) at twice
// the canvas resolution, the map postcards at the canvas resolution.
struct GarageArt {
    // Sizes in canvas units the layouts are made for.
    static constexpr float BAR_W = 106, BAR_H = 16;
    static constexpr float ARROW = 56;
    static constexpr float SWATCH = 44;
    static constexpr float MARKER = 54;
    static constexpr float ICON = 56;
    static constexpr float MAP_W = 348, MAP_H = 230;
    static constexpr int SEGMENTS = 5; // one per upgrade level

    std::shared_ptr<ui::Sprite> backdrop;     // the shop's full-screen background
    std::shared_ptr<ui::Sprite> segmentTrack; // five dark cells
    std::shared_ptr<ui::Sprite> segmentFill;  // five lit cells, shown by fill amount
    std::shared_ptr<ui::Sprite> arrowLeft;    // round buttons with a chevron
    std::shared_ptr<ui::Sprite> arrowRight;
    std::shared_ptr<ui::Sprite> swatch;       // a white glossy disc, tinted by the image colour
    std::shared_ptr<ui::Sprite> swatchRim;    // the light ring under it: black paint still shows
    std::shared_ptr<ui::Sprite> marker;       // the selection ring with a tick
    std::shared_ptr<ui::Sprite> lock;         // a padlock
    std::shared_ptr<ui::Sprite> firstPlace;   // the boosts: a "1" on a podium flag,
    std::shared_ptr<ui::Sprite> fullNitro;    // a nitro bottle with its flame,
    std::shared_ptr<ui::Sprite> doubleReward; // two coins and "x2"
    std::shared_ptr<ui::Sprite> flag;         // small brief icons: a chequered flag,
    std::shared_ptr<ui::Sprite> clock;        // a stopwatch,
    std::shared_ptr<ui::Sprite> rivals;       // a car seen from above

    static GarageArt make();

    // A postcard of one city (0 Tokyo .. 5 Paris; New York's for any other
    // value): its sky, skyline and landmark in the city's own palette.
    static std::shared_ptr<ui::Sprite> mapPicture(int map);
    // How the shop frames a city: a square-cornered MAP_W x MAP_H postcard.
    static CityFrame mapFrame();
};

} // namespace nc::content
