#include "hud/art/HudArt.h"
#include "engine/render/text/Font.h"
#include "game/hud/HudFixture.h"
#include "hud/art/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

using namespace nc;
using namespace nc::test;

namespace {

const Rect2D CANVAS{0, 0, 800, 480};

float luminance(const Color& c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

bool inside(const Rect2D& outer, const Rect2D& r, float slack = 0.01f) {
    return r.x >= outer.x - slack && r.y >= outer.y - slack &&
           r.x + r.width <= outer.x + outer.width + slack && r.y + r.height <= outer.y + outer.height + slack;
}

std::string describe(const Rect2D& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g x %g)", r.x, r.y, r.width, r.height);
    return text;
}

// What a picture shows: how much of it is opaque, and the spread of
// brightness over its opaque pixels (zero for a flat fill).
struct Coverage {
    float opaque = 0;
    float contrast = 0;
};

Coverage coverage(const Texture& t) {
    int opaque = 0;
    float lo = 1, hi = 0;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) {
            const Color c = t.getPixel(x, y);
            if (c.a < 0.5f) continue;
            ++opaque;
            lo = std::min(lo, luminance(c));
            hi = std::max(hi, luminance(c));
        }
    return {opaque / static_cast<float>(t.width() * t.height()), opaque ? hi - lo : 0};
}

struct HudArtTest : HudTest {
    void SetUp() override {
        HudTest::SetUp();
        startHud();
        if (HasFatalFailure()) return;
        hud::assignHudArt(*hud, 2);
        hud->initMiniMap();
    }
};

} // namespace

// A round button is touched in its rectangle: the player aims at the disc
// drawn there, so the disc fills the rectangle (opaque across its middle,
// clear at the corners), lies on the screen, and carries an icon rather than
// a flat fill; the held picture differs from the idle one.
TEST_F(HudArtTest, EachButtonShowsARoundPictureWhereItIsTouched) {
    PlayMenu& p = page();
    struct Case {
        const char* name;
        const MenuRenderer::Image& up;
        const MenuRenderer::Image& down;
        Rect2D drawn;   // where the picture goes
        Rect2D touched; // where a finger works it
    };
    const Case cases[] = {
        {"brake", hud->brakeUp, hud->brakeDown, p.brakePos, p.brakeEventPos},
        {"nitro", hud->nitroUp, hud->nitroDown, p.nitroPos, p.nitroEventPos},
        {"pause", hud->pauseUp, hud->pauseDown, p.pauseButton->bound, p.pauseButton->bound},
        {"respawn", hud->respawnUp, hud->respawnDown, p.respawnButton->bound, p.respawnButton->bound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(inside(CANVAS, c.drawn)) << describe(c.drawn) << " leaves the screen";
        EXPECT_TRUE(inside(c.touched, c.drawn))
            << describe(c.drawn) << " outside its touch zone " << describe(c.touched);
        float diff = 0;
        for (const MenuRenderer::Image* image : {&c.up, &c.down}) {
            ASSERT_TRUE(*image);
            const Texture& t = **image;
            EXPECT_NEAR(t.width() * c.drawn.height, t.height() * c.drawn.width, t.height() * 0.02f)
                << "the picture is stretched into its rectangle";
            // The disc inscribed in the picture, a little inside its rim, is
            // solid; the corners outside it are clear.
            const float cx = (t.width() - 1) * 0.5f, cy = (t.height() - 1) * 0.5f;
            const float r = std::min(t.width(), t.height()) * 0.5f;
            int inDisc = 0, solid = 0, cornerSeen = 0;
            for (int y = 0; y < t.height(); ++y)
                for (int x = 0; x < t.width(); ++x) {
                    const float d = std::hypot(x - cx, y - cy) / r;
                    const float a = t.getPixel(x, y).a;
                    if (d < 0.85f) {
                        ++inDisc;
                        solid += a > 0.5f;
                    } else if (d > 1.1f && a > 0.02f) {
                        ++cornerSeen;
                    }
                }
            EXPECT_GT(solid, inDisc * 97 / 100) << "holes in the disc";
            EXPECT_EQ(cornerSeen, 0) << "the corners outside the disc are not clear";
            const Coverage cov = coverage(t);
            EXPECT_GT(cov.contrast, 0.25f) << "a flat disc with no icon";
        }
        for (int y = 0; y < c.up->height(); ++y)
            for (int x = 0; x < c.up->width(); ++x) {
                const Color a = c.up->getPixel(x, y), b = c.down->getPixel(x, y);
                diff += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            }
        EXPECT_GT(diff, c.up->width() * c.up->height() * 0.02f) << "pressing shows nothing";
    }
}

// Every picture the race page draws lands on the 800 x 480 canvas, unstretched,
// and shows something: opaque pixels with detail in them.
TEST_F(HudArtTest, EveryPictureDrawnInARaceIsOnTheScreenAndNotBlank) {
    const std::pair<const char*, const MenuRenderer::Image*> art[] = {
        {"banner", &hud->topMenu},       {"speedometer", &hud->speedMeter},
        {"gauge", &hud->nitroBar},       {"position caption", &hud->posImage},
        {"lap caption", &hud->lapImage}, {"checkpoint caption", &hud->checksImage},
        {"brake", &hud->brakeUp},        {"nitro", &hud->nitroUp},
        {"pause", &hud->pauseUp},
    };
    const std::vector<gui::DrawCall> calls = pass();
    for (const auto& [name, image] : art) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(*image);
        const Texture& t = **image;
        const Coverage cov = coverage(t);
        EXPECT_GT(cov.opaque, 0.05f) << "nothing to see";
        EXPECT_GT(cov.contrast, 0.15f) << "a flat fill";
        int drawn = 0;
        for (const gui::DrawCall& c : calls) {
            if (c.texture != &t) continue;
            ++drawn;
            EXPECT_TRUE(inside(CANVAS, c.visible())) << describe(c.visible()) << " leaves the screen";
            EXPECT_NEAR(t.width() * c.rect.height, t.height() * c.rect.width, t.height() * 0.02f)
                << "stretched into " << describe(c.rect);
        }
        // The checkpoint caption takes the lap caption's place in a checkpoint race.
        if (image != &hud->checksImage) {
            EXPECT_GT(drawn, 0) << "never drawn in a race";
        }
    }
    // The banner and the speedometer pod hang centred at the top.
    const InfoRenderer& info = *hud->infoRenderer;
    EXPECT_FLOAT_EQ(info.topMenuPos.x + hud->imageSize(hud->topMenu).x / 2, 400);
    EXPECT_FLOAT_EQ(info.speedMeterPos.x + hud->imageSize(hud->speedMeter).x / 2, 400);
    EXPECT_FLOAT_EQ(page().respawnButton->bound.x + page().respawnButton->bound.width / 2, 400);
    ASSERT_TRUE(hud->playerIndicator && hud->enemyIndicator && hud->numberFont);
}

TEST(HudArt, MinimapKeepsItsRectangleWithRoundedCorners) {
    const int w = 60, h = 30;
    std::vector<uint8_t> rgba(w * h * 4);
    // Fills every pixel with opaque dark red, corners included, so a clear corner later must come
    // from minimapTexture.
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 200;
        rgba[i + 3] = 255;
    }
    auto tex = hud::minimapTexture(w, h, rgba, 2);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), w);
    EXPECT_EQ(tex->height(), h);
    EXPECT_EQ(tex->getPixel(0, 0).a, 0.0f) << "corner cut";
    Color middle = tex->getPixel(w / 2, h / 2);
    EXPECT_NEAR(middle.r, 200 / 255.0f, 0.01f) << "the picture itself is kept";
    EXPECT_NEAR(middle.a, 1.0f, 0.01f);
    // The picture needs 60 x 30 x 4 = 7200 bytes; with 10 the result is null, not a partial
    // picture.
    EXPECT_EQ(hud::minimapTexture(w, h, std::vector<uint8_t>(10), 2), nullptr) << "too few pixels";
}

TEST(HudArt, ItalicCaptionsLeanInLatinAndStandUprightInChinese) {
    auto font = Font::defaultFont();
    ASSERT_TRUE(font->valid());
    // Whether an italic caption comes out other than the upright one.
    auto leans = [&](const char* caption) {
        // Both get the same text at the same place, and only the last argument differs.
        hud::Raster upright(60, 30, 2), italic(60, 30, 2);
        upright.text(*font, caption, Vec2(4, 22), 18, hud::Rgba{1, 1, 1, 1}, false);
        italic.text(*font, caption, Vec2(4, 22), 18, hud::Rgba{1, 1, 1, 1}, true);
        // Sums the alpha difference over all pixels, so identical pictures give exactly 0.
        float differs = 0;
        for (int y = 0; y < upright.pixelHeight(); ++y)
            for (int x = 0; x < upright.pixelWidth(); ++x)
                differs += std::abs(upright.pixel(x, y).a - italic.pixel(x, y).a);
        return differs;
    };
    // More than 20 fully changed pixels' worth rules out mere rounding.
    EXPECT_GT(leans("LAP"), 20.0f);
    EXPECT_EQ(leans("圈"), 0.0f);
    EXPECT_EQ(leans("名次"), 0.0f);
}
