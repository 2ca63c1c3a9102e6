#pragma once

namespace nc {

// Frame timing. deltaTime is the (capped) real frame time times timeScale;
// inside fixedUpdate it reads fixedDeltaTime, as physics code expects.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float timeScale();
    static void setTimeScale(float scale);
    // Seconds of game time since the engine started (advances with deltaTime).
    static double time();
    // Seconds of real time since the engine started.
    static double realtimeSinceStartup();
    static long frameCount();

    static constexpr float FIXED_DELTA_TIME = 0.02f;
    static constexpr float MAX_DELTA_TIME = 1.0f / 3.0f;

    // Driven by the engine's frame loop.
    struct State {
        float deltaTime = 0;
        float unscaledDeltaTime = 0;
        float fixedDeltaTime = FIXED_DELTA_TIME;
        float timeScale = 1;
        double time = 0;
        double realtime = 0;
        long frameCount = 0;
        float fixedAccumulator = 0;
        bool inFixedStep = false;
    };
    static State& state();
    static void reset();
};

} // namespace nc
