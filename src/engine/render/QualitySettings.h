#pragma once

#include <string>
#include <vector>

namespace nc {

// Named quality levels, from the cheapest to the most expensive. The renderer
// reads the current level's switches each frame.
class QualitySettings {
public:
    struct Level {
        std::string name;
        bool shadows;     // sun shadows / baked shading detail
        bool reflections; // glossy road highlights
        float drawDistance;
        int defaultAntiAliasing;
        float detailDistanceScale; // times each mesh's cullDistance
    };

    static const std::vector<std::string>& names();
    static const Level& level(int index);
    static int qualityLevel();
    // Switches to a level; out-of-range indexes are ignored.
    static void setQualityLevel(int index, bool applyExpensiveChanges = true);
    // Multisample count: 0 (off), 2, 4 or 8.
    static int antiAliasing();
    static void setAntiAliasing(int samples);
    // Bumped on every change that needs GPU resources rebuilt (MSAA targets).
    static int revision();
};

} // namespace nc
