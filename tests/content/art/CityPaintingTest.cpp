/*
 * Compares the painted city pictures pixel by pixel to check that the six cities differ, that
 * painting is repeatable and that the menus and the garage show a city in matching colours. The
 * first two tests call paintCity directly with the frames of both screens; the last two go through
 * each screen's mapPicture. Distinctness uses a mean difference over the whole picture, colour
 * agreement uses medians of single rows, and repeatability asks for identical bytes.
 */
#include "content/art/CityPainter.h"
#include "content/garage/GarageArt.h"
#include "content/ui/FrontendArt.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace nc;
using content::CityFrame;

namespace {

// Indexed by map number, so the order matters. The names appear only in failure messages.
const char* const CITY[] = {"Tokyo", "Hanoi", "New York", "Nevada", "China", "Paris"};

// Returns a reference into the sprite's texture, so the sprite has to outlive its use.
const std::vector<uint8_t>& pixels(const std::shared_ptr<ui::Sprite>& picture) {
    return picture->texture->pixels();
}

// The mean difference of two same-sized pictures, 0..1 over the colour channels.
float difference(const std::shared_ptr<ui::Sprite>& a, const std::shared_ptr<ui::Sprite>& b) {
    const std::vector<uint8_t>& pa = pixels(a);
    const std::vector<uint8_t>& pb = pixels(b);
    double sum = 0;
    // Four bytes a pixel; every fourth one, the alpha, is skipped. The loop runs over the first
    // picture's size, so the second must be at least as large.
    for (size_t i = 0; i < pa.size(); ++i)
        if (i % 4 != 3) sum += std::abs(static_cast<int>(pa[i]) - static_cast<int>(pb[i]));
    // Three of four bytes were counted, hence 0.75, and 255 is the largest difference of one byte.
    // For 100 pixels whose colour bytes all differ by 51, that is 15300 / (400 * 0.75 * 255) =
    // 0.2.
    return static_cast<float>(sum / (static_cast<double>(pa.size()) * 0.75 * 255.0));
}

// The median colour of a stretch of one row, `from` and `to` shares of the
// width: stars, masts and pebbles do not move it.
std::array<float, 3> medianColour(const std::shared_ptr<ui::Sprite>& picture, float row, float from,
                                  float to) {
    const Texture& t = *picture->texture;
    // The clamp keeps a share of 1.0 on the last row instead of one past it.
    const int y = std::clamp(static_cast<int>(row * static_cast<float>(t.height())), 0, t.height() - 1);
    std::array<float, 3> out{};
    for (int c = 0; c < 3; ++c) {
        // Each channel gets its own median, so the result need not be the colour of a single
        // pixel. The stretch must cover at least one pixel, because the middle element is read
        // below.
        std::vector<int> values;
        for (int x = static_cast<int>(from * static_cast<float>(t.width()));
             x < static_cast<int>(to * static_cast<float>(t.width())); ++x)
            values.push_back(t.pixels()[static_cast<size_t>((y * t.width() + x) * 4 + c)]);
        // Only the middle element has to be in its sorted place. Of 10, 12, 250, 11, 12 it is 12,
        // and the one bright value has no effect. With an even count the upper of the two middle
        // values is taken.
        std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
        out[static_cast<size_t>(c)] = static_cast<float>(values[values.size() / 2]) / 255.0f;
    }
    return out;
}

const CityFrame FRAMES[] = {content::FrontendArt::mapFrame(), content::GarageArt::mapFrame()};

TEST(CityPainting, EveryCityLooksUnlikeTheOthers) {
    for (const CityFrame& frame : FRAMES) {
        std::vector<std::shared_ptr<ui::Sprite>> pictures;
        for (int map = 0; map < 6; ++map)
            pictures.push_back(content::paintCity(map, frame));
        // Each of the 15 pairs is compared once. The 0.05 threshold is a mean of about 13 steps
        // out of 255 per colour byte.
        for (int a = 0; a < 6; ++a)
            for (int b = a + 1; b < 6; ++b)
                EXPECT_GT(difference(pictures[static_cast<size_t>(a)], pictures[static_cast<size_t>(b)]),
                          0.05f)
                    << CITY[a] << " and " << CITY[b] << " in a " << frame.width << " wide frame";
    }
}

TEST(CityPainting, ACityIsPaintedTheSameOnEveryCall) {
    for (const CityFrame& frame : FRAMES)
        for (int map = 0; map < 6; ++map) {
            auto first = content::paintCity(map, frame);
            content::paintCity((map + 1) % 6, frame); // another city's draws in between change nothing
            auto again = content::paintCity(map, frame);
            EXPECT_FLOAT_EQ(first->width(), frame.width) << CITY[map];
            EXPECT_FLOAT_EQ(first->height(), frame.height) << CITY[map];
            // Compared inside EXPECT_TRUE, so a failure prints the city's name and not two
            // pictures' worth of bytes.
            EXPECT_TRUE(pixels(first) == pixels(again))
                << CITY[map] << " in a " << frame.width << " wide frame";
        }
}

// The menus' map picture and the garage's postcard of a city share its sky and
// its ground, whatever their sizes.
TEST(CityPainting, MenusAndGarageAgreeOnACitysColours) {
    const CityFrame menus = content::FrontendArt::mapFrame(), garage = content::GarageArt::mapFrame();
    for (int map = 0; map < 6; ++map) {
        auto menu = content::FrontendArt::mapPicture(map), postcard = content::GarageArt::mapPicture(map);
        // A row very near the top, across the full width: row 2 in a picture 500 high.
        auto sky = [](auto& picture) { return medianColour(picture, 0.004f, 0.0f, 1.0f); };
        // Just below the horizon and only in the left fifth of the width. The horizon is passed in
        // because each screen's frame has its own.
        auto ground = [](auto& picture, float horizon) {
            return medianColour(picture, horizon + 0.02f, 0.0f, 0.2f);
        };
        const auto menuSky = sky(menu), postcardSky = sky(postcard);
        const auto menuGround = ground(menu, menus.horizon),
                   postcardGround = ground(postcard, garage.horizon);
        // The pictures may differ in size, so colours are compared and not pixels. The tolerance
        // of 0.06 is about 15 steps out of 255.
        for (size_t c = 0; c < 3; ++c) {
            EXPECT_NEAR(menuSky[c], postcardSky[c], 0.06f) << CITY[map] << "'s sky, channel " << c;
            EXPECT_NEAR(menuGround[c], postcardGround[c], 0.06f) << CITY[map] << "'s ground, channel " << c;
        }
    }
}

// A map number outside the six keeps each screen's own stand-in city.
TEST(CityPainting, AMapOutsideTheSixShowsTheScreensStandIn) {
    // The numbers just outside either end of 0 to 5, and one far beyond.
    for (int map : {-1, 6, 99}) {
        EXPECT_EQ(content::FrontendArt::mapPicture(map), content::FrontendArt::mapPicture(1)) << map;
        EXPECT_TRUE(pixels(content::GarageArt::mapPicture(map)) == pixels(content::GarageArt::mapPicture(2)))
            << map;
    }
}

} // namespace
