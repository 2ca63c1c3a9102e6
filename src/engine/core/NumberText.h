#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nc::NumberText {

// Decimal text of a number as printf's "%.*g" writes it in the C locale:
// `significant` digits, the shorter of fixed and exponent form.
std::string formatGeneral(double value, int significant);
// A whole decimal number (sign, digits, fraction, exponent, or inf / nan),
// nothing before or after it, in the range of the type; no leading '+' or
// blanks and no hexadecimal. The C library's own reader would take those,
// and not every standard library has a floating-point from_chars.
std::optional<double> parseDouble(std::string_view text);
std::optional<float> parseFloat(std::string_view text);

} // namespace nc::NumberText
