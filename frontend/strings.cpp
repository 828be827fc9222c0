#include "frontend/strings.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <stdexcept>

#include "text/find_byte.hpp"

namespace frontend {

namespace {

constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

// Offset of the first match of the pattern (size >= 1) at or after offset
// `from`, or kNotFound. Looks for the first byte with findByte and compares the
// rest where it occurs.
std::size_t searchForward(const char* data, std::size_t size, std::size_t from,
                          const std::string& pattern) {
  const std::size_t m = pattern.size();
  if (m > size || from > size - m) return kNotFound;
  const char first = pattern[0];
  const char* rest = pattern.data() + 1;
  const char* cursor = data + from;
  const char* lastStart = data + (size - m);  // the last offset where a match fits
  while (cursor <= lastStart) {
    const void* hit = unmarkify::text::findByte(cursor, first, static_cast<std::size_t>(lastStart - cursor) + 1);
    if (hit == nullptr) return kNotFound;
    const char* at = static_cast<const char*>(hit);
    if (std::memcmp(at + 1, rest, m - 1) == 0) return static_cast<std::size_t>(at - data);
    cursor = at + 1;
  }
  return kNotFound;
}

// Offset of the last byte equal to `wanted` in data[0, end), or kNotFound.
// memrchr is not available everywhere: eight bytes at a time, a word whose
// XOR with the wanted byte holds a zero byte is looked at byte by byte.
std::size_t lastByteBefore(const char* data, std::size_t end, char wanted) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  const std::uint64_t spread = kOnes * static_cast<unsigned char>(wanted);
  while (end >= 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, data + end - 8, 8);
    word ^= spread;
    if (((word - kOnes) & ~word & kHighs) != 0) break;  // a wanted byte is among these eight
    end -= 8;
  }
  while (end > 0) {
    --end;
    if (data[end] == wanted) return end;
  }
  return kNotFound;
}

// Offset of the rightmost match of the pattern (size >= 1) lying wholly within
// data[0, limit), or kNotFound. Looks for the pattern's last byte from the back.
std::size_t searchBackward(const char* data, std::size_t limit, const std::string& pattern) {
  const std::size_t m = pattern.size();
  if (m > limit) return kNotFound;
  const char last = pattern[m - 1];
  std::size_t end = limit;  // the match's last byte lies before `end`
  while (end >= m) {
    const std::size_t at = lastByteBefore(data + m - 1, end - (m - 1), last);
    if (at == kNotFound) return kNotFound;
    const std::size_t start = at;  // data[start + m - 1] == last
    if (std::memcmp(data + start, pattern.data(), m - 1) == 0) return start;
    end = start + m - 1;
  }
  return kNotFound;
}

// Non-overlapping occurrences from the front.
std::size_t countFrom(const std::string& text, const std::string& pattern) {
  if (pattern.empty()) return 0;
  std::size_t count = 0;
  std::size_t at = 0;
  while ((at = searchForward(text.data(), text.size(), at, pattern)) != kNotFound) {
    ++count;
    at += pattern.size();
  }
  return count;
}

std::int32_t toPosition(std::size_t offset) { return static_cast<std::int32_t>(offset + 1); }

// One row per byte: the byte it maps to.
using CaseTable = std::array<unsigned char, 256>;

// The seven code page 437 letter pairs (upper, lower) beside ASCII.
constexpr std::array<std::array<unsigned char, 2>, 7> kExtraPairs{{
    {0x80, 0x87},  // C cedilla
    {0x8E, 0x84},  // A diaeresis
    {0x8F, 0x86},  // A ring
    {0x90, 0x82},  // E acute
    {0x99, 0x94},  // O diaeresis
    {0x9A, 0x81},  // U diaeresis
    {0xA5, 0xA4},  // N tilde
}};

constexpr CaseTable makeCaseTable(bool toLowerCase) {
  CaseTable table{};
  for (std::size_t b = 0; b < table.size(); ++b) table[b] = static_cast<unsigned char>(b);
  for (unsigned char c = 'A'; c <= 'Z'; ++c) {
    const unsigned char lower = static_cast<unsigned char>(c + ('a' - 'A'));
    if (toLowerCase) {
      table[c] = lower;
    } else {
      table[lower] = c;
    }
  }
  for (const auto& pair : kExtraPairs) {
    if (toLowerCase) {
      table[pair[0]] = pair[1];
    } else {
      table[pair[1]] = pair[0];
    }
  }
  return table;
}

constexpr CaseTable kLowerTable = makeCaseTable(true);
constexpr CaseTable kUpperTable = makeCaseTable(false);

std::string mapBytes(const std::string& text, const CaseTable& table) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
  return result;
}

// Throws when a text of `length` bytes would be too long.
void checkLength(std::int64_t length) {
  if (length > kMaxTextLength) throw std::length_error("a text of 2 GiB or more");
}

}  // namespace

std::int32_t lengthOf(const std::string& text) noexcept {
  return static_cast<std::int32_t>(std::min<std::size_t>(text.size(), kMaxTextLength));
}

std::string concat(const std::string& a, const std::string& b) {
  checkLength(static_cast<std::int64_t>(a.size() + b.size()));
  std::string result;
  result.reserve(a.size() + b.size());
  result.append(a).append(b);
  return result;
}

std::string midText(const std::string& text, std::int32_t start, std::int32_t length) {
  const std::int64_t n = lengthOf(text);
  std::int64_t first = start;
  if (first == 0 || length == 0) return {};
  if (first < 0) {
    first = n + first + 1;
    if (first < 1) return {};
  }
  if (first > n) return {};
  const std::int64_t left = n - first + 1;
  const std::int64_t take = length < 0 ? left : std::min<std::int64_t>(length, left);
  return text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(take));
}

std::string toLower(const std::string& text) { return mapBytes(text, kLowerTable); }

std::string toUpper(const std::string& text) { return mapBytes(text, kUpperTable); }

std::int32_t findText(std::int32_t start, const std::string& text, const std::string& pattern) noexcept {
  const std::int64_t n = lengthOf(text);
  if (n == 0 || start == 0) return 0;
  if (start > 0) {
    if (start > n) return 0;
    if (pattern.empty()) return start;
    const std::size_t at =
        searchForward(text.data(), static_cast<std::size_t>(n), static_cast<std::size_t>(start - 1), pattern);
    return at == kNotFound ? 0 : toPosition(at);
  }
  const std::int64_t limit = n + start + 1;
  if (limit < 1) return 0;
  if (pattern.empty()) return static_cast<std::int32_t>(limit);
  const std::size_t at = searchBackward(text.data(), static_cast<std::size_t>(limit), pattern);
  return at == kNotFound ? 0 : toPosition(at);
}

void replaceAll(const std::string& pattern, const std::string& replacement, std::string& variable) {
  const std::size_t m = pattern.size();
  if (m == 0 || variable.size() < m) return;
  const std::size_t count = countFrom(variable, pattern);
  if (count == 0) return;
  const std::int64_t finalLength =
      static_cast<std::int64_t>(variable.size()) +
      static_cast<std::int64_t>(count) *
          (static_cast<std::int64_t>(replacement.size()) - static_cast<std::int64_t>(m));
  checkLength(finalLength);
  std::string built;
  built.reserve(static_cast<std::size_t>(finalLength));
  std::size_t from = 0;
  for (std::size_t left = count; left > 0; --left) {
    const std::size_t at = searchForward(variable.data(), variable.size(), from, pattern);
    built.append(variable, from, at - from);
    built.append(replacement);
    from = at + m;
  }
  built.append(variable, from, std::string::npos);
  variable = std::move(built);
}

std::string charsOf(std::initializer_list<std::int32_t> codes) {
  std::string result;
  result.reserve(codes.size());
  for (const std::int32_t code : codes) {
    if (code != -1) result.push_back(static_cast<char>(code & 0xFF));
  }
  return result;
}

std::string numberText(std::int64_t value) {
  std::array<char, 24> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  return std::string(digits.data(), result.ptr);
}

}  // namespace frontend
