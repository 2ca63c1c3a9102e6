// png_check FILE: passes when FILE is an 800 x 480 screenshot of a race: a
// picture with real variety (not blank or one flat colour) and the HUD's
// cyan accent drawn along its top banner.
#include "engine/render/Texture.h"

#include <cstdio>
#include <set>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: png_check FILE\n");
        return 2;
    }
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!nc::readPng(argv[1], w, h, rgba)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    if (w != 800 || h != 480) {
        std::fprintf(stderr, "size %dx%d, expected 800x480\n", w, h);
        return 1;
    }
    std::set<int> colours;
    int cyan = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
            if (y < 130 && p[0] < 110 && p[1] > 150 && p[2] > 180) ++cyan;
        }
    }
    std::printf("%zu colours, %d HUD accent pixels\n", colours.size(), cyan);
    if (colours.size() < 200) {
        std::fprintf(stderr, "the picture is nearly flat\n");
        return 1;
    }
    if (cyan < 150) {
        std::fprintf(stderr, "no HUD banner found\n");
        return 1;
    }
    return 0;
}
