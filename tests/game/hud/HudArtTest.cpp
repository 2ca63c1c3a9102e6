/*
 * Draws the HUD's pictures and checks their sizes, transparency and placing without comparing them
 * with stored images. The first test gives generated art to a running HUD and holds each picture
 * to the shared size constants, then checks positions worked out from the same constants on a
 * canvas 800 wide. The other two call the minimap and caption drawing directly on small pictures.
 */
#include "hud/art/HudArt.h"
#include "engine/render/text/Font.h"
#include "game/hud/HudFixture.h"
#include "hud/art/Raster.h"

using namespace nc;
using namespace nc::test;

namespace {

// u and v run from 0 to 1 across the picture. Scaling by the size less one keeps 1 on the last
// pixel; in a picture 100 wide, 0.5 reads column 49.
float alphaAt(const Texture& t, float u, float v) {
    return t.getPixel(static_cast<int>(u * (t.width() - 1)), static_cast<int>(v * (t.height() - 1))).a;
}

} // namespace

TEST_F(HudTest, DrawnArtHasItsSizesAndTheLayoutFollows) {
    startHud();
    hud::assignHudArt(*hud, 2);
    hud->initMiniMap();
    using S = hud::HudArtSizes;
    struct Case {
        const char* name;
        // A reference to the HUD's own field, so the table is valid only while the HUD lives.
        const MenuRenderer::Image& image;
        float w, h;
        bool round; // a round button: solid middle, clear corners
    };
    const Case cases[] = {
        {"banner", hud->topMenu, S::BANNER_W, S::BANNER_H, false},
        {"speedometer", hud->speedMeter, S::DIAL_W, S::DIAL_H, false},
        {"gauge", hud->nitroBar, S::GAUGE_W, S::GAUGE_H, false},
        {"position caption", hud->posImage, S::CAPTION_W, S::CAPTION_H, false},
        {"lap caption", hud->lapImage, S::CAPTION_W, S::CAPTION_H, false},
        {"checkpoint caption", hud->checksImage, S::CHECKS_CAPTION_W, S::CAPTION_H, false},
        {"brake", hud->brakeUp, S::PEDAL_BUTTON, S::PEDAL_BUTTON, true},
        {"brake held", hud->brakeDown, S::PEDAL_BUTTON, S::PEDAL_BUTTON, true},
        {"nitro", hud->nitroUp, S::PEDAL_BUTTON, S::PEDAL_BUTTON, true},
        {"nitro on", hud->nitroDown, S::PEDAL_BUTTON, S::PEDAL_BUTTON, true},
        {"pause", hud->pauseUp, S::PAUSE_BUTTON, S::PAUSE_BUTTON, true},
        {"pause pressed", hud->pauseDown, S::PAUSE_BUTTON, S::PAUSE_BUTTON, true},
        {"respawn", hud->respawnUp, S::RESPAWN_BUTTON, S::RESPAWN_BUTTON, true},
        {"respawn pressed", hud->respawnDown, S::RESPAWN_BUTTON, S::RESPAWN_BUTTON, true},
    };
    for (const Case& c : cases) {
        // Stops here on an empty picture, because the lines below dereference it.
        ASSERT_TRUE(c.image) << c.name;
        EXPECT_EQ(hud->imageSize(c.image), Vec2(c.w, c.h)) << c.name;
        EXPECT_EQ(c.image->width(), static_cast<int>(c.w * 2)) << c.name << ": drawn at twice the canvas";
        if (c.round) {
            EXPECT_GT(alphaAt(*c.image, 0.5f, 0.5f), 0.5f) << c.name;
            EXPECT_EQ(alphaAt(*c.image, 0, 0), 0.0f) << c.name;
        }
    }
    ASSERT_TRUE(hud->playerIndicator && hud->enemyIndicator && hud->numberFont);
    // The gauge fill lies over the banner's track; the pod and banner are centred.
    const InfoRenderer& info = *hud->infoRenderer;
    // Centring leaves equal margins: a picture 200 wide would start at 300.
    EXPECT_FLOAT_EQ(info.topMenuPos.x, (800 - S::BANNER_W) / 2);
    EXPECT_FLOAT_EQ(info.speedMeterPos.x, (800 - S::DIAL_W) / 2);
    EXPECT_FLOAT_EQ(info.speedMeterPos.y, 25);
    EXPECT_FLOAT_EQ(page().respawnButton->bound.x, (800 - S::RESPAWN_BUTTON) / 2);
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
