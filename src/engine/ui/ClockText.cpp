#include "engine/ui/ClockText.h"

#include <cmath>
#include <cstdio>

namespace nc::ui {

namespace {
// About eleven days: keeps absurd values printable.
constexpr float MAX_SECONDS = 1.0e6f;
} // namespace

std::string clockText(float seconds) {
    long s = std::isfinite(seconds) && seconds > 0 ? static_cast<long>(std::fmin(seconds, MAX_SECONDS)) : 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
    return buf;
}

} // namespace nc::ui
