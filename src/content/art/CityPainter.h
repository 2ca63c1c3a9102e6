#pragma once

#include <memory>

namespace nc::ui {
struct Sprite;
}

namespace nc::content {

// How a screen frames its picture of a city. Every city is laid out on one
// strip of horizon STRIP_WIDTH units wide; the frame stretches that strip
// over its width, puts the horizon where it likes and finishes the edges.
struct CityFrame {
    static constexpr float STRIP_WIDTH = 232;

    float width = STRIP_WIDTH, height = 120; // canvas units
    float pixelsPerUnit = 1;                 // texture pixels a canvas unit
    float horizon = 0.75f;                   // where the road meets the city, a share of the height
    float cornerRadius = 0;                  // canvas units; rounded like the panel that holds it
    float captionShade = 0.4f;               // how dark the bottom, where a caption sits, becomes
};

// The six cities' pictures, 0 Tokyo .. 5 Paris (any other value paints
// Hanoi): one description a city (sky, sun or stars, a far and a near
// skyline, trees, ground, road, landmarks), painted for whichever frame asks.
// Every draw comes from the city's own content generator, one stream a layer,
// so the same city and frame give the same pixels on every call and every run.
std::shared_ptr<ui::Sprite> paintCity(int map, const CityFrame& frame);

} // namespace nc::content
