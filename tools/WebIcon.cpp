// Writes the browser build's home-screen icons from the game's own art:
//   nc-web-icon OUT_DIR   ->  OUT_DIR/icon-192.png, OUT_DIR/icon-512.png
#include "engine/render/Texture.h"
#include "hud/art/HudArt.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: nc-web-icon OUT_DIR\n");
        return 2;
    }
    for (int size : {192, 512}) {
        const std::string path = std::string(argv[1]) + "/icon-" + std::to_string(size) + ".png";
        if (!nc::hud::appIcon(size)->savePng(path)) {
            std::fprintf(stderr, "nc-web-icon: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
