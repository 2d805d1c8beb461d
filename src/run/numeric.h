// Numbers read from text: the leading decimal number (optional sign, digits, fraction and
// exponent; leading blanks skipped), 0 when there is none, rounded to the nearest integer with
// halves going to the even neighbour, then clamped to the 16-bit range of the settings.
#pragma once

#include <cstdint>
#include <string_view>

namespace scrivlox {

double leading_number(std::string_view text);
int16_t numeric_value(std::string_view text);

}  // namespace scrivlox
