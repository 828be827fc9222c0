// Numbers read from text as the Windows-1252 reading of numeric entities
// reads them, and the floating-point environment that reading relies on.
#pragma once

#include <cstdint>
#include <string>

namespace unmarkify::text {

// Masks every floating-point exception and rounds to nearest, ties to even,
// with the x87 unit at its full 64-bit significand. Both programs call it first.
void initFloatingPoint();

// Nearest integer, ties to even; out of range, infinities and NaN give INT64_MIN.
std::int64_t roundToInteger(long double value);

// The number at the start of the text in extended precision, after spaces,
// TABs and LFs; 0 when there is none. Decimal form: sign, digits with one ".",
// an optional exponent (E, e, D, d; magnitude held at 9999); digits past the
// 18th significant one are dropped, not rounded; a magnitude of 10^4933 or more
// gives +-2^127, one of 10^-4933 or less gives 0. Radix form: "&" and a letter
// (H, O/Q, B; octal when none) with an optional type suffix (% & && ? ?? ???)
// that decides how the bits read as a signed value; more than 64 bits give 0.
long double numberOf(const std::string& text);

}  // namespace unmarkify::text
