/*
 * Finds the longest numeric prefix by hand and gives only that slice to strtod, so hexadecimal,
 * "inf" and "nan" spellings never reach it.
 */
#include "run/numeric.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace scrivlox {

double leading_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t start = i;
  auto digit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (digit(i)) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    std::size_t k = i + 1;
    std::size_t frac = 0;
    while (digit(k)) ++k, ++frac;
    // One digit on either side of the point is enough: "5." and ".5" are numbers, a lone "." is
    // not.
    if (digits + frac > 0) {
      i = k;
      digits += frac;
    }
  }
  if (digits == 0) return 0.0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t k = i + 1;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    // Without a digit the exponent is left out: "3e+" reads as 3.
    if (digit(k)) {
      while (digit(k)) ++k;
      i = k;
    }
  }
  std::string number(text.substr(start, i - start));
  return std::strtod(number.c_str(), nullptr);
}

int16_t numeric_value(std::string_view text) {
  double v = std::nearbyint(leading_number(text));  // the default rounding mode: halves to even
  if (std::isnan(v)) return 0;
  // Clamping precedes the cast, since converting an out-of-range double is undefined; "1e999"
  // arrives as infinity and gives 32767.
  if (v > 32767.0) return 32767;
  if (v < -32768.0) return -32768;
  return static_cast<int16_t>(v);
}

}  // namespace scrivlox
