// The 1-based text operations that the literal model is written in: the
// front end's (frontend/strings.hpp) and the rest, which only the model and
// the fake platform use. Out-of-range positions, counts and indexes give the
// empty text, 0 or the text unchanged, as each says; std::bad_alloc when
// storage cannot be had.
#pragma once

#include <compare>
#include <cstdint>
#include <span>
#include <string>

#include "frontend/strings.hpp"

namespace oracle {

using frontend::charsOf;
using frontend::concat;
using frontend::findText;
using frontend::lengthOf;
using frontend::midText;
using frontend::replaceAll;
using frontend::toLower;
using frontend::toUpper;

// The variable's own bytes for reading and writing, position 1 first. Empty
// for an empty variable; the length never changes through it.
std::span<char> bytesOf(std::string& variable);

// Byte-wise comparison as unsigned values; on a common prefix the shorter is less.
std::strong_ordering textCompare(const std::string& a, const std::string& b);

// n spaces; empty for n <= 0.
std::string spaces(std::int32_t n);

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

// Non-overlapping occurrences scanned from the front; 0 for an empty pattern.
std::int32_t countOccurrences(const std::string& text, const std::string& pattern);

// Bytes before the first occurrence of the delimiter; the whole text when it
// does not occur or is empty.
std::string extractBefore(const std::string& text, const std::string& delimiter);

// Bytes after the first occurrence; empty when it does not occur or is empty.
std::string remainAfter(const std::string& text, const std::string& delimiter);

// countOccurrences + 1.
std::int32_t fieldCount(const std::string& text, const std::string& delimiter);

// Field index (1-based; negative counts from the end) of the text cut at every
// occurrence of the delimiter; raw bytes, nothing trimmed. Empty when the index
// is 0 or out of range. An empty delimiter cuts nothing: the text is field 1.
std::string fieldAt(const std::string& text, const std::string& delimiter, std::int32_t index);

}  // namespace oracle
