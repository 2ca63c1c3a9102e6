/*
 * Checks texture pixels in memory and through PNG files. Tests write to the temporary directory,
 * load the file back and compare, then remove it. Failures come back as a null texture or false
 * along with a log message, so callers have to test the result.
 */
#include "engine/render/Texture.h"
#include "engine/core/Log.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace nc {
namespace {

// The prefix keeps these files apart from others in the shared temporary directory.
std::string tempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("nc_render_" + name)).string();
}

TEST(TextureTest, PngRoundTripKeepsPixelsAndOrientation) {
    const uint8_t rgba[] = {255, 0, 0,   255, 0,  255, 0,  128, // top row: red, half-transparent green
                            0,   0, 255, 255, 10, 20,  30, 0};  // bottom row: blue, clear
    auto t = Texture::fromPixels(2, 2, rgba);
    std::string path = tempPath("roundtrip.png");
    ASSERT_TRUE(t->savePng(path));
    auto back = Texture::loadPng(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width(), 2);
    EXPECT_EQ(back->height(), 2);
    // The comparison is byte for byte. The clear pixel still holds 10, 20, 30, so saving must not
    // drop or premultiply colour where alpha is 0.
    EXPECT_EQ(back->pixels(), t->pixels());
    EXPECT_EQ(back->getPixel(0, 1), (Color{0, 0, 1, 1})) << "row 0 is the top";
    std::filesystem::remove(path);
}

TEST(TextureTest, AlphaTexturesSaveAsWhiteWithCoverage) {
    Texture t(2, 1, Texture::Format::Alpha8);
    // An Alpha8 texture stores one byte per pixel, taken from alpha. The grey is lost, and the
    // pixel loads back as white with full alpha.
    t.setPixel(1, 0, Color{0.2f, 0.2f, 0.2f, 1.0f});
    EXPECT_EQ(t.pixels()[0], 0);
    EXPECT_EQ(t.pixels()[1], 255);
    std::string path = tempPath("alpha.png");
    ASSERT_TRUE(t.savePng(path));
    auto back = Texture::loadPng(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getPixel(1, 0), (Color{1, 1, 1, 1}));
    EXPECT_EQ(back->getPixel(0, 0).a, 0.0f);
    std::filesystem::remove(path);
}

TEST(TextureTest, BadFilesAndSizesAreReportedNotFatal) {
    LogCapture log;
    EXPECT_EQ(Texture::loadPng(tempPath("missing.png")), nullptr);
    std::string junk = tempPath("junk.png");
    // The stream is a temporary that closes at the end of this statement, so the text is in the
    // file before loadPng opens it.
    std::ofstream(junk) << "not a png";
    EXPECT_EQ(Texture::loadPng(junk), nullptr);
    std::filesystem::remove(junk);
    EXPECT_FALSE(writePng("/nonexistent-dir/x.png", 1, 1, std::vector<uint8_t>(4).data(), 4));
    // One message each for the missing file, the junk file and the folder that cannot be written
    // to.
    EXPECT_GE(log.count("PNG"), 3);
    // Sizes are clamped, never zero; pixels outside are ignored.
    Texture tiny(0, -5);
    EXPECT_EQ(tiny.width(), 1);
    EXPECT_EQ(tiny.height(), 1);
    tiny.setPixel(7, 7, Color{});
    // Reading outside gives a clear pixel, even after the write to the same place.
    EXPECT_EQ(tiny.getPixel(7, 7).a, 0.0f);
}

TEST(TextureTest, ChangesBumpTheRevision) {
    Texture t(4, 4);
    int r = t.revision();
    t.fill(Color{1, 1, 1, 1});
    t.markDirty();
    // The revision has to grow, by no fixed amount, so users can compare it with the value they
    // last saw.
    EXPECT_GT(t.revision(), r);
}

} // namespace
} // namespace nc
