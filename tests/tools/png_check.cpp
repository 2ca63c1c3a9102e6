// png_check FILE: passes when FILE is an 800 x 480 screenshot of a race: a
// picture with real variety (not blank or one flat colour) and the HUD drawn
// over it: the yellow position and lap figures in the banner and the flame
// of the nitro button.
// png_check --menu FILE: the same for the main menu: variety and the bright
// PLAY button in the middle.
#include "engine/render/Texture.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const bool menu = argc == 3 && std::string(argv[1]) == "--menu";
    if (argc != 2 && !menu) {
        std::fprintf(stderr, "usage: png_check [--menu] FILE\n");
        return 2;
    }
    const char* file = argv[argc - 1];
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!nc::readPng(file, w, h, rgba)) {
        std::fprintf(stderr, "cannot read %s\n", file);
        return 1;
    }
    if (w != 800 || h != 480) {
        std::fprintf(stderr, "size %dx%d, expected 800x480\n", w, h);
        return 1;
    }
    auto at = [&](int x, int y) { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; };
    std::set<int> colours;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = at(x, y);
            colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        }
    // Pixels of a colour family inside a box of the 800 x 480 layout.
    auto count = [&](int x0, int y0, int x1, int y1, auto&& match) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += match(at(x, y)) ? 1 : 0;
        return n;
    };
    if (menu) {
        auto cyan = [](const uint8_t* p) { return p[0] < 140 && p[1] > 160 && p[2] > 200; };
        int play = count(260, 165, 540, 235, cyan);
        std::printf("%zu colours; PLAY button pixels %d\n", colours.size(), play);
        if (colours.size() < 100 || play < 5000) {
            std::fprintf(stderr, "the main menu is not on screen\n");
            return 1;
        }
        return 0;
    }
    auto yellow = [](const uint8_t* p) { return p[0] > 200 && p[1] > 170 && p[2] < 90; };
    auto flame = [](const uint8_t* p) { return p[0] > 200 && p[1] > 90 && p[2] < 80; };
    int position = count(160, 45, 250, 85, yellow);
    int laps = count(560, 45, 640, 85, yellow);
    int nitro = count(670, 350, 730, 415, flame);
    std::printf("%zu colours; HUD pixels: position %d, laps %d, nitro flame %d\n", colours.size(), position,
                laps, nitro);
    if (colours.size() < 200) {
        std::fprintf(stderr, "the picture is nearly flat\n");
        return 1;
    }
    if (position < 30 || laps < 30 || nitro < 30) {
        std::fprintf(stderr, "the HUD is missing\n");
        return 1;
    }
    return 0;
}
