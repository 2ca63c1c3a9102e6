/*
 * Converts keys to their names and back through one table indexed by the enum's value, so both
 * directions agree.
 */
#include "engine/input/Key.h"

#include <array>
#include <cctype>

namespace nc {

namespace {
// The order must follow enum Key exactly, since the position is the only link. A missing entry at
// the end still compiles and leaves an empty name.
constexpr std::array<std::string_view, KEY_COUNT> NAMES = {
    "Unknown",   "A",         "B",          "C",           "D",
    "E",         "F",         "G",          "H",           "I",
    "J",         "K",         "L",          "M",           "N",
    "O",         "P",         "Q",          "R",           "S",
    "T",         "U",         "V",          "W",           "X",
    "Y",         "Z",         "Alpha0",     "Alpha1",      "Alpha2",
    "Alpha3",    "Alpha4",    "Alpha5",     "Alpha6",      "Alpha7",
    "Alpha8",    "Alpha9",    "Escape",     "Space",       "Return",
    "Backspace", "Tab",       "LeftArrow",  "RightArrow",  "UpArrow",
    "DownArrow", "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt",   "RightAlt",  "Insert",     "Delete",      "Home",
    "End",       "PageUp",    "PageDown",   "Minus",       "Equals",
    "Comma",     "Period",    "Slash",      "KeypadEnter", "F1",
    "F2",        "F3",        "F4",         "F5",          "F6",
    "F7",        "F8",        "F9",         "F10",         "F11",
    "F12",
};

// The casts are needed because std::tolower is undefined for negative char values other than EOF.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
} // namespace

std::string_view keyName(Key key) {
    int i = static_cast<int>(key);
    // A value outside the enum, Count included, reads as "Unknown".
    return i >= 0 && i < KEY_COUNT ? NAMES[i] : NAMES[0];
}

Key keyFromName(std::string_view name) {
    // Starts at 1 because "Unknown" yields Key::Unknown through the fallback anyway.
    for (int i = 1; i < KEY_COUNT; ++i)
        if (equalsIgnoreCase(NAMES[i], name)) return static_cast<Key>(i);
    return Key::Unknown;
}

} // namespace nc
