#include "engine/core/NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace nc::NumberText {

namespace {

// The characters a decimal number can have; anything else (blanks, '+',
// 'x' of a hexadecimal number) is refused before the C library sees it.
bool plainDecimal(std::string_view text) {
    if (text.empty() || text[0] == '+') return false;
    for (char c : text) {
        bool ok = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E' ||
                  c == 'i' || c == 'n' || c == 'f' || c == 't' || c == 'y' || c == 'a' || c == 'I' ||
                  c == 'N' || c == 'F' || c == 'T' || c == 'Y' || c == 'A';
        if (!ok) return false;
    }
    return true;
}

template <typename T, typename Parse> std::optional<T> parseWith(std::string_view text, Parse parse) {
    if (!plainDecimal(text)) return std::nullopt;
    std::string copy(text);
    char* end = nullptr;
    errno = 0;
    T value = parse(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    // Too big for the type; a tiny number that rounds towards zero is fine.
    if (errno == ERANGE && std::isinf(value)) return std::nullopt;
    return value;
}

} // namespace

std::string formatGeneral(double value, int significant) {
    char buffer[40];
    int n = std::snprintf(buffer, sizeof buffer, "%.*g", significant, value);
    return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

std::optional<double> parseDouble(std::string_view text) {
    return parseWith<double>(text, [](const char* s, char** end) { return std::strtod(s, end); });
}

std::optional<float> parseFloat(std::string_view text) {
    return parseWith<float>(text, [](const char* s, char** end) { return std::strtof(s, end); });
}

} // namespace nc::NumberText
