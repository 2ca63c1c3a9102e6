#pragma once

#include "engine/core/Math.h"
#include "hud/art/Raster.h"

#include <cstdint>
#include <vector>

namespace nc::content::paint {

// The menus' drawing shorthand over the HUD's raster: colours as 0xRRGGBB,
// boxes by their top-left corner, in the raster's units.
hud::Rgba hex(uint32_t rgb, float alpha = 1);
// Signed distance to a box with its top-left corner at (x, y).
float box(Vec2 p, float x, float y, float w, float h, float radius = 0);
void rect(hud::Raster& r, float x, float y, float w, float h, const hud::Rgba& color);
void poly(hud::Raster& r, std::vector<Vec2> corners, const hud::Rgba& color);
// Top to bottom through any number (two or more) of evenly spaced colours.
void gradient(hud::Raster& r, float x, float y, float w, float h, std::vector<hud::Rgba> stops);

} // namespace nc::content::paint
