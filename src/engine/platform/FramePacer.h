#pragma once

namespace nc {

// Spaces frames at a steady rate where nothing else does: a display without
// sync (a virtual X server, some drivers) would otherwise let a still menu
// render as fast as the machine allows. Times are seconds on any monotonic
// clock, so a test can drive it with made-up ones.
//
//   FramePacer pacer(60);
//   sleep(pacer.waitBefore(now()));   // before each frame
//   pacer.frameStarted(now());
class FramePacer {
public:
    // 0 frames per second: uncapped.
    explicit FramePacer(int framesPerSecond = 0);

    void setRate(int framesPerSecond);
    int rate() const { return rate_; }

    // How long to sleep at `now` before the next frame may start; 0 when
    // uncapped, for the first frame, or when the frame is already late.
    double waitBefore(double now) const;
    // The next frame started at `now`. Frames keep to a fixed grid, so a
    // short sleep overshoot is made up by the next wait; a frame later than
    // a whole period starts a new grid instead of rushing to catch up.
    void frameStarted(double now);

private:
    int rate_ = 0;
    double period_ = 0;
    double next_ = 0;
    bool started_ = false;
};

} // namespace nc
