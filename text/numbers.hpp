// Character codes and numbers read from and written as text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace text {

// Masks every floating-point exception and rounds to nearest, ties to even,
// with the x87 unit at its full 64-bit significand. Both programs call it first.
void initFloatingPoint();

// One byte per code, its low 8 bits; a code of -1 adds no byte.
std::string charsOf(std::initializer_list<std::int32_t> codes);

// Nearest integer, ties to even; out of range, infinities and NaN give INT64_MIN.
std::int64_t roundToInteger(long double value);

// The number at the start of the text in extended precision; 0 when there is
// none. Decimal form with an optional exponent (E, e, D, d), or "&" and a
// radix letter (H, O/Q, B; octal by default) with a type suffix.
long double numberOf(const std::string& text);

// Decimal digits of a whole number, "-" before a negative one.
std::string numberText(std::int64_t value);

}  // namespace text
