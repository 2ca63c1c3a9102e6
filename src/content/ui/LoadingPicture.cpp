/*
 * Paints the 800 by 480 loading picture in code and sets up the scene loader that shows it. The
 * picture is built back to front from distance functions, each fill covering what earlier ones
 * left: sky, two rows of buildings, ground, road, light streaks, then the name. The finished
 * texture stays in a static, so later calls return the same one. The loader sits on an object kept
 * across scenes and gets the picture and a translation hook as it is made.
 */
#include "content/ui/LoadingPicture.h"

#include "content/ui/Translation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RandomGenerator.h"
#include "engine/render/Texture.h"
#include "engine/render/text/Font.h"
#include "frontend/SceneLoader.h"
#include "hud/art/Raster.h"
#include "i18n/LanguageManager.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace nc::content {

namespace {

using hud::Raster;
using hud::Rgba;

constexpr float W = 800, H = 480, HORIZON = 300;

// Splits 0xRRGGBB into channels from 0 to 1: 0x22d8ff gives 34/255, 216/255 and 255/255, about
// 0.13, 0.85 and 1.
Rgba hex(uint32_t v, float a = 1) {
    return Rgba{static_cast<float>((v >> 16) & 255) / 255.0f, static_cast<float>((v >> 8) & 255) / 255.0f,
                static_cast<float>(v & 255) / 255.0f, a};
}

// Takes the top left corner and full size, and converts them to the centre and half extents that
// sdRoundRect is given here.
float box(Vec2 p, float x, float y, float w, float h) {
    return hud::sdRoundRect(p, Vec2(x + w / 2, y + h / 2), Vec2(w / 2, h / 2), 0);
}

void gradient(Raster& r, float y, float h, const Rgba& top, const Rgba& bottom) {
    r.fill([=](Vec2 p) { return box(p, 0, y, W, h); },
           [=](Vec2 p) { return hud::mix(top, bottom, std::clamp((p.y - y) / h, 0.0f, 1.0f)); });
}

// The same skyline every run; float ranges whatever the type of the bounds.
struct Dice {
    RandomGenerator rng;
    explicit Dice(uint64_t seed) : rng(seed) {}
    float range(float a, float b) { return rng.range(a, b); }
};

// Starts left of the canvas and runs until x passes W, so the buildings at both ends can be cut by
// the edge. With `lit` at 0 no window is drawn and no dice are rolled for any.
void skyline(Raster& r, Dice& dice, float minH, float maxH, const Rgba& body, float lit) {
    for (float x = -10; x < W;) {
        float w = dice.range(26, 58), h = dice.range(minH, maxH);
        r.fill([=](Vec2 p) { return box(p, x, HORIZON - h, w, h); }, body);
        if (lit > 0) {
            Rgba window = dice.range(0, 1) < 0.5f ? hex(0x22d8ff, lit) : hex(0xff4fb4, lit);
            // Rows stop 10 units above the horizon: a building 40 high gets windows at y 268 and
            // 279 only.
            for (float y = HORIZON - h + 8; y < HORIZON - 10; y += 11)
                for (float wx = x + 5; wx < x + w - 6; wx += 9)
                    if (dice.range(0, 1) < 0.4f) r.fill([=](Vec2 p) { return box(p, wx, y, 4, 5); }, window);
        }
        x += w + dice.range(0, 8);
    }
}

void brand(Raster& r) {
    std::shared_ptr<Font> font = Font::find("DejaVu Sans", true);
    if (!font || !font->valid()) font = Font::defaultFont();
    if (!font || !font->valid()) return;
    constexpr float SIZE = 66, GAP = 18;
    float nitro = r.textWidth(*font, "NITRO", SIZE), circuit = r.textWidth(*font, "CIRCUIT", SIZE);
    // Centres both words and the gap between them as one line; the dark copies 3 units right and
    // down are drawn first, as shadows.
    float x = (W - nitro - GAP - circuit) / 2;
    r.text(*font, "NITRO", Vec2(x + 3, 193), SIZE, hex(0x000000, 0.5f));
    r.text(*font, "NITRO", Vec2(x, 190), SIZE, hex(0x22d8ff));
    r.text(*font, "CIRCUIT", Vec2(x + nitro + GAP + 3, 193), SIZE, hex(0x000000, 0.5f));
    r.text(*font, "CIRCUIT", Vec2(x + nitro + GAP, 190), SIZE, hex(0xf2f6ff));
}

} // namespace

std::shared_ptr<Texture> loadingPicture() {
    static std::shared_ptr<Texture> picture;
    if (picture) return picture;
    Raster r(W, H, 1);
    gradient(r, 0, HORIZON, hex(0x03050d), hex(0x1b1142));
    // Both rows draw from this one sequence, so a change to the rolls of the first also reshapes
    // the second.
    Dice dice(2024);
    skyline(r, dice, 70, 190, hex(0x111532), 0);
    skyline(r, dice, 40, 130, hex(0x0a0d22), 0.4f);
    gradient(r, HORIZON, H - HORIZON, hex(0x0b0c1a), hex(0x040509));
    // The road to the horizon, its edges lit, and the lights of the cars on it.
    r.fill(
        [](Vec2 p) {
            return hud::sdPolygon(p, {{372, HORIZON}, {428, HORIZON}, {760, H}, {40, H}});
        },
        hex(0x151722));
    // The ends match the road polygon's corners: 400 ± 28 at the horizon and 400 ± 360 at the
    // bottom.
    for (float side : {-1.0f, 1.0f}) {
        Vec2 far(400 + side * 28, HORIZON), near(400 + side * 360, H);
        r.fill([=](Vec2 p) { return hud::sdCapsule(p, far, near, 2.2f); }, hex(0x22d8ff, 0.8f));
    }
    // Squaring t bunches the centre dashes near the horizon for perspective. The first runs from
    // about y 301 to 304, the sixth and last, at t = 0.93, from about 456 to 480.
    for (float t = 0.08f; t < 1; t += 0.17f) {
        float y0 = HORIZON + (H - HORIZON) * t * t, y1 = HORIZON + (H - HORIZON) * (t + 0.07f) * (t + 0.07f);
        r.fill(
            [=](Vec2 p) {
                return hud::sdCapsule(p, {400, y0}, {400, y1}, 1 + 3 * t);
            },
            hex(0xf2f6ff, 0.7f));
    }
    for (int i = 0; i < 12; ++i) {
        float t = static_cast<float>(i) / 11;
        // The near ends spread from x -300 to 1100, while the far ends keep 6% of that offset from
        // 400 and so gather between 358 and 442.
        float xb = -300 + t * 1400;
        Rgba c = i % 2 == 0 ? hex(0x22d8ff, 0.25f) : hex(0xff4f6a, 0.22f);
        r.fill(
            [=](Vec2 p) {
                return hud::sdCapsule(p, {400 + (xb - 400) * 0.06f, HORIZON + 3}, {xb, H + 20}, 1.4f);
            },
            c);
    }
    r.fill([](Vec2 p) { return box(p, 0, HORIZON - 1, W, 3); }, hex(0x7a4fd8, 0.45f));
    brand(r);
    picture = r.toTexture();
    return picture;
}

SceneLoader* installSceneLoader() {
    // A loader that already exists is returned as it is, so calling again neither makes a second
    // one nor resets its hooks.
    if (SceneLoader* loader = SceneLoader::get()) return loader;
    GameObject* o = GameObject::create(SceneLoader::OBJECT_NAME);
    GameObject::dontDestroyOnLoad(o);
    SceneLoader* loader = o->addComponent<SceneLoader>();
    // Nothing is drawn headless: no picture to make.
    if (!Engine::instance().headless()) loader->loading = loadingPicture();
    loader->localise = [](const std::string& text) {
        // The first picture comes before any scene has made the translator.
        processTranslator();
        return LanguageManager::inDisplayLanguage(text);
    };
    return loader;
}

} // namespace nc::content
