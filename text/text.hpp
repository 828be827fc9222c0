// Byte strings with 1-based positions: the one value type every other part of
// unmarkify is written in. A text is a std::string of at most kMaxTextLength
// bytes; every byte value, NUL included, is ordinary. No operation reports an
// error: out-of-range positions, counts and indexes give the empty text, 0 or
// the text unchanged, as each declaration says, and a result whose storage
// cannot be obtained is the empty text. Matching is exact everywhere.
#pragma once

#include <compare>
#include <cstdint>
#include <span>
#include <string>

namespace text {

// The longest text: a result that would be longer becomes the empty text.
inline constexpr std::int32_t kMaxTextLength = 2147483647;

std::int32_t lengthOf(const std::string& text);

// a followed by b; the empty text when that would pass kMaxTextLength.
std::string concat(const std::string& a, const std::string& b);

// The variable's own bytes for reading and writing, position 1 first. Empty
// for an empty variable; the length never changes through it.
std::span<char> bytesOf(std::string& variable);

// Byte-wise comparison as unsigned values; on a common prefix the shorter is less.
std::strong_ordering textCompare(const std::string& a, const std::string& b);

// n spaces; empty for n <= 0.
std::string spaces(std::int32_t n);

// min(length, bytes left) bytes from start. start 0, a start past the end, or a
// negative start reaching before the first byte give empty; a negative start
// counts from the end (-1 is the last byte); a negative length takes the rest.
std::string midText(const std::string& text, std::int32_t start, std::int32_t length);

// The text without bytes start..start+count-1 (clipped at the end). Unchanged
// when the text is empty, start < 1 or > length, or count <= 0.
std::string deleteRange(const std::string& text, std::int32_t start, std::int32_t count);

// Copies min(len(replacement), len(variable) - start + 1, maxLength) bytes of
// the replacement over the variable from start on; never changes its length.
// Nothing happens when start is 0 or past the end.
void overwriteAt(std::string& variable, std::int32_t start, std::uint32_t maxLength,
                 const std::string& replacement);

// Remove the leading, respectively trailing, run of 0x20 bytes (only 0x20).
std::string trimLeadingSpaces(const std::string& text);
std::string trimTrailingSpaces(const std::string& text);

// Map A-Z/a-z and the seven code page 437 pairs (80/87 8E/84 8F/86 90/82
// 99/94 9A/81 A5/A4); every other byte stays.
std::string toLower(const std::string& text);
std::string toUpper(const std::string& text);

// start >= 1: first match at or after start (an empty pattern gives start when
// start <= length). start < 0: rightmost match lying wholly within positions
// 1..length+start+1 (an empty pattern gives that bound). 0 when not found, when
// the text is empty, when start is 0 or past the end.
std::int32_t findText(std::int32_t start, const std::string& text, const std::string& pattern);

// Non-overlapping occurrences scanned from the front; 0 for an empty pattern.
std::int32_t countOccurrences(const std::string& text, const std::string& pattern);

// Bytes before the first occurrence of the delimiter; the whole text when it
// does not occur or is empty.
std::string extractBefore(const std::string& text, const std::string& delimiter);

// Bytes after the first occurrence; empty when it does not occur or is empty.
std::string remainAfter(const std::string& text, const std::string& delimiter);

// Replaces every non-overlapping occurrence, scanned from the front, in one
// pass into a result allocated once; inserted bytes are never searched again.
// The variable is left empty when the result would pass kMaxTextLength.
void replaceAll(const std::string& pattern, const std::string& replacement, std::string& variable);

// countOccurrences + 1.
std::int32_t fieldCount(const std::string& text, const std::string& delimiter);

// Field index (1-based; negative counts from the end) of the text cut at every
// occurrence of the delimiter; raw bytes, nothing trimmed. Empty when the index
// is 0 or out of range. An empty delimiter cuts nothing: the text is field 1.
std::string fieldAt(const std::string& text, const std::string& delimiter, std::int32_t index);

}  // namespace text
