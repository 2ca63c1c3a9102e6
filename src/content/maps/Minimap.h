#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace nc::maps {

struct CityLayout;

// The minimap picture as raw pixels: RGBA, 4 bytes a pixel, rows from the top.
// The pixel rectangle covers the world rectangle from (0, 0) to (worldEnd.x,
// worldEnd.z): x grows to the right, world z grows upward, so world (0, 0) is
// the bottom-left corner and worldEnd the top-right one.
struct MinimapImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    Vec2 worldSize{0.0f};

    // Pixel at column x, row y (from the top).
    const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    // Pixel position (fractional) of a world point.
    Vec2 toPixel(float worldX, float worldZ) const {
        return Vec2(worldX / worldSize.x * width, (1.0f - worldZ / worldSize.y) * height);
    }
};

// Draws the circuit outline: roads in light tones on a dark, see-through
// background, the start line marked. The longer side gets `maxSize` pixels.
MinimapImage renderMinimap(const CityLayout& layout, int maxSize = 200);

} // namespace nc::maps
