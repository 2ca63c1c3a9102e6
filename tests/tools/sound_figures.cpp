// sound_figures: the figures of recorded game sound.
//   sound_figures LABEL FILE [LABEL FILE ...]
//     FILE is raw interleaved stereo float at 44.1 kHz (what SDL's disk
//     driver writes for the game). Prints peak, RMS, clipped samples, the
//     difference of left and right and how soon the sound repeats.
//   sound_figures --clips
//     The same for the game's music clips, each taken as a loop.
// Exits 1 when a file cannot be read or any sample clipped.
#include "content/sounds/GameSounds.h"
#include "engine/audio/SoundFigures.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace nc;

namespace {

bool readRaw(const char* path, std::vector<float>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    out.resize(bytes.size() / (2 * sizeof(float)) * 2);
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    return true;
}

void printRepeat(const char* label, double repeat, double within) {
    if (repeat > 0)
        std::printf("%s: repeats after %.2f s\n", label, repeat);
    else
        std::printf("%s: no repeat within %.1f s\n", label, within);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--clips") == 0) {
        for (const auto& clip : {content::raceMusic(), content::menuMusic()}) {
            const auto f = soundfigures::measure(clip->samples);
            std::printf("%s\n", soundfigures::describe(clip->name + " (clip)", f).c_str());
            const double repeat = soundfigures::repeatSeconds(clip->samples, 2.0, 0.95, true);
            std::printf("%s (clip): loop %.2f s\n", clip->name.c_str(), repeat > 0 ? repeat : clip->length());
        }
        return 0;
    }
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: sound_figures LABEL FILE [LABEL FILE ...] | --clips\n");
        return 2;
    }
    bool clipped = false;
    for (int a = 1; a + 1 < argc; a += 2) {
        std::vector<float> samples;
        if (!readRaw(argv[a + 1], samples) || samples.empty()) {
            std::fprintf(stderr, "sound_figures: cannot read \"%s\" (or it is empty)\n", argv[a + 1]);
            return 1;
        }
        const auto f = soundfigures::measure(samples);
        std::printf("%s\n", soundfigures::describe(argv[a], f).c_str());
        printRepeat(argv[a], soundfigures::repeatSeconds(samples), f.seconds / 2);
        clipped = clipped || f.clipped > 0;
    }
    return clipped ? 1 : 0;
}
