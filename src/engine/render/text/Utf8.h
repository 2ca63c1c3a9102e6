#pragma once

#include <cstddef>
#include <string_view>

namespace nc::utf8 {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Decodes the code point at `i` and moves `i` past it. Malformed bytes give
// U+FFFD and advance by one byte, so any input terminates.
char32_t next(std::string_view text, size_t& i);

} // namespace nc::utf8
