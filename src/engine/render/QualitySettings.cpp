#include "engine/render/QualitySettings.h"

#include "engine/core/Log.h"

namespace nc {

namespace {

const std::vector<QualitySettings::Level>& levels() {
    // "Simple" is the level that must hold 60 fps on two software-rendering
    // cores; its draw and detail distances are what buy that (fog ends
    // before the draw distance). A software rasteriser pays per triangle,
    // so small far detail costs more than it shows.
    static const std::vector<QualitySettings::Level> list = {
        {"Fastest", false, false, 500.0f, 0, 0.8f},  {"Fast", false, false, 550.0f, 0, 0.9f},
        {"Simple", false, false, 600.0f, 2, 1.0f},   {"Good", true, false, 1200.0f, 2, 2.0f},
        {"Beautiful", true, true, 1500.0f, 4, 3.0f}, {"Fantastic", true, true, 2000.0f, 4, 4.0f},
    };
    return list;
}

struct State {
    int level = 2;
    int antiAliasing = 2;
    int revision = 0;
};

State& state() {
    static State s;
    return s;
}

} // namespace

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> n;
        for (const auto& l : levels())
            n.push_back(l.name);
        return n;
    }();
    return list;
}

const QualitySettings::Level& QualitySettings::level(int index) {
    const auto& l = levels();
    return l[index >= 0 && index < static_cast<int>(l.size()) ? index : 2];
}

int QualitySettings::qualityLevel() {
    return state().level;
}

void QualitySettings::setQualityLevel(int index, bool applyExpensiveChanges) {
    if (index < 0 || index >= static_cast<int>(levels().size())) {
        Log::warning("Quality level out of range: " + std::to_string(index));
        return;
    }
    state().level = index;
    if (applyExpensiveChanges) state().revision++;
}

int QualitySettings::antiAliasing() {
    return state().antiAliasing;
}

void QualitySettings::setAntiAliasing(int samples) {
    int s = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 0;
    if (s != state().antiAliasing) state().revision++;
    state().antiAliasing = s;
}

int QualitySettings::revision() {
    return state().revision;
}

} // namespace nc
