/*
 * Dresses a race HUD for one city: its art, its warning and lap texts in the display language, and
 * its minimap. The texts and art are set first and do not depend on the map, so a city without a
 * picture still gets a working HUD. The minimap is brought to the HUD's resolution on the CPU and
 * only then made into a texture.
 */
#include "content/hud/RaceHud.h"

#include "content/maps/CityBuilder.h"
#include "content/ui/Translation.h"
#include "engine/core/Log.h"
#include "hud/MenuRenderer.h"
#include "hud/art/HudArt.h"
#include "i18n/LanguageManager.h"

#include <algorithm>
#include <cmath>

namespace nc::content {

namespace {

// Bilinear resize of an RGBA picture (rows from the top).
std::vector<uint8_t> resize(const maps::MinimapImage& in, int width, int height) {
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Matches pixel centres rather than corners: going from 4 to 8 wide, column 1 reads
            // from 0.25, and column 0 would read from -0.25 and is clamped to 0.
            float sx = std::clamp((x + 0.5f) * in.width / width - 0.5f, 0.0f, in.width - 1.0f);
            float sy = std::clamp((y + 0.5f) * in.height / height - 0.5f, 0.0f, in.height - 1.0f);
            int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
            // On the last column or row the neighbour is the pixel itself, which keeps the read
            // inside the picture.
            int x1 = std::min(x0 + 1, in.width - 1), y1 = std::min(y0 + 1, in.height - 1);
            float tx = sx - x0, ty = sy - y0;
            for (int c = 0; c < 4; ++c) {
                float top = in.at(x0, y0)[c] * (1 - tx) + in.at(x1, y0)[c] * tx;
                float bottom = in.at(x0, y1)[c] * (1 - tx) + in.at(x1, y1)[c] * tx;
                out[(static_cast<size_t>(y) * width + x) * 4 + c] =
                    static_cast<uint8_t>(std::lround(top * (1 - ty) + bottom * ty));
            }
        }
    return out;
}

} // namespace

void setUpRaceHud(MenuRenderer& hud, const maps::CityScene& city) {
    processTranslator();
    auto shown = [](const std::string& text) { return LanguageManager::inDisplayLanguage(text); };
    hud::assignHudArt(hud, hud::HUD_ART_SCALE, shown);
    hud.wrongWayText = shown(hud.wrongWayText);
    hud.finalLapText = shown(hud.finalLapText);
    hud.bestLapText = shown(hud.bestLapText);
    const float k = hud.artScale;
    const int longSide = static_cast<int>(std::lround(hud::HudArtSizes::MINIMAP_SIZE * k));
    // The city's own picture, resized to the HUD's resolution; drawn afresh
    // only when the city came without one.
    maps::MinimapImage image;
    if (city.minimap)
        image = *city.minimap;
    else if (city.layout)
        image = maps::renderMinimap(*city.layout, longSide);
    // Leaves `miniMap` as it was; everything set above stays in place.
    if (image.width <= 0 || image.height <= 0 || image.pixels.empty()) {
        Log::warning("HUD: the city has no minimap picture");
        return;
    }
    std::vector<uint8_t> pixels = image.pixels;
    int w = image.width, h = image.height;
    if (std::max(w, h) != longSide) {
        // One factor for both sides keeps the proportions: with a long side of 200, 400 x 300
        // becomes 200 x 150. The floor of 1 keeps a very thin picture from rounding to nothing.
        float f = static_cast<float>(longSide) / static_cast<float>(std::max(w, h));
        int nw = std::max(1, static_cast<int>(std::lround(w * f))),
            nh = std::max(1, static_cast<int>(std::lround(h * f)));
        pixels = resize(image, nw, nh);
        w = nw;
        h = nh;
    }
    hud.miniMap = hud::minimapTexture(w, h, pixels, k);
}

} // namespace nc::content
