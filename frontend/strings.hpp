// Byte strings with 1-based positions, as the driver builds names and the
// report with them. A text is a std::string of at most kMaxTextLength bytes;
// every byte value, NUL included, is ordinary, and matching is exact.
// Out-of-range positions, counts and indexes give the empty text, 0 or the
// text unchanged, as each declaration says. A function that builds a text
// throws std::bad_alloc when its storage cannot be had, and std::length_error
// when the text would pass kMaxTextLength; lengthOf and findText never throw.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace frontend {

// The longest text, and the largest file the programs read.
inline constexpr std::int32_t kMaxTextLength = 2147483647;

std::int32_t lengthOf(const std::string& text) noexcept;

// a followed by b.
std::string concat(const std::string& a, const std::string& b);

// min(length, bytes left) bytes from start. start 0, a start past the end, or a
// negative start reaching before the first byte give empty; a negative start
// counts from the end (-1 is the last byte); a negative length takes the rest.
std::string midText(const std::string& text, std::int32_t start, std::int32_t length);

// start >= 1: first match at or after start (an empty pattern gives start when
// start <= length). start < 0: rightmost match lying wholly within positions
// 1..length+start+1 (an empty pattern gives that bound). 0 when not found, when
// the text is empty, when start is 0 or past the end.
std::int32_t findText(std::int32_t start, const std::string& text, const std::string& pattern) noexcept;

// Replaces every non-overlapping occurrence, scanned from the front, in one
// pass into a result allocated once; inserted bytes are never searched again.
// The variable is unchanged when an exception is thrown.
void replaceAll(const std::string& pattern, const std::string& replacement, std::string& variable);

// Map A-Z/a-z and the seven code page 437 pairs (80/87 8E/84 8F/86 90/82
// 99/94 9A/81 A5/A4); every other byte stays.
std::string toLower(const std::string& text);
std::string toUpper(const std::string& text);

// One byte per code, its low 8 bits; a code of -1 adds no byte.
std::string charsOf(std::initializer_list<std::int32_t> codes);

// Decimal digits of a whole number, "-" before a negative one.
std::string numberText(std::int64_t value);

}  // namespace frontend
