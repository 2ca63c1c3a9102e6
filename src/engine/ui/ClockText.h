#pragma once

#include <string>

namespace nc::ui {

// A clock reading of whole seconds: minutes, a colon and two-digit seconds
// ("1:05", "0:00"). Fractions are cut off, so a countdown shows 0:00 only
// once it has run out; anything below zero or not finite reads 0:00.
std::string clockText(float seconds);

} // namespace nc::ui
