/*
 * Works on std::string values as byte sequences with positions counted from 1, so a position loses
 * 1 whenever it becomes an index. The delimiter operations take an occurrence from findText, where
 * 0 means none, and cut the text around it with midText. Counting and field lookup restart the
 * search just behind the previous occurrence, which keeps matches from overlapping. Only bytesOf
 * and overwriteAt give write access to the caller's string; the others return new values.
 */
#include "tests/oracle/text_operations.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace oracle {

std::span<char> bytesOf(std::string& variable) { return {variable.data(), variable.size()}; }

std::strong_ordering textCompare(const std::string& a, const std::string& b) {
  const std::size_t common = std::min(a.size(), b.size());
  if (common > 0) {
    // memcmp compares as unsigned char.
    const int byBytes = std::memcmp(a.data(), b.data(), common);
    if (byBytes != 0) return byBytes < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
  }
  return a.size() <=> b.size();
}

std::string spaces(std::int32_t n) { return n <= 0 ? std::string() : std::string(static_cast<std::size_t>(n), ' '); }

std::string deleteRange(const std::string& text, std::int32_t start, std::int32_t count) {
  const std::int64_t n = lengthOf(text);
  if (n == 0 || start < 1 || start > n || count <= 0) return text;
  // The sum is taken in 64 bits because start + count can pass the 32-bit range: start 3 with
  // count 2147483647 is clipped to n.
  const std::int64_t last = std::min<std::int64_t>(n, std::int64_t{start} + count - 1);
  // As a 1-based position last is the final deleted byte, and as an index the first kept one:
  // "abcdef" with 2, 3 gives last 4 and keeps "a" and "ef".
  return text.substr(0, static_cast<std::size_t>(start - 1)) + text.substr(static_cast<std::size_t>(last));
}

void overwriteAt(std::string& variable, std::int32_t start, std::uint32_t maxLength,
                 const std::string& replacement) {
  const std::int64_t n = lengthOf(variable);
  if (start < 1 || start > n) return;
  // Widening maxLength from unsigned keeps 0xFFFFFFFF a huge limit instead of -1.
  const std::int64_t k = std::min({static_cast<std::int64_t>(replacement.size()), n - start + 1,
                                   static_cast<std::int64_t>(maxLength)});
  if (k <= 0) return;
  // memmove: the replacement may be the variable itself.
  std::memmove(variable.data() + (start - 1), replacement.data(), static_cast<std::size_t>(k));
}

std::string trimLeadingSpaces(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::string trimTrailingSpaces(const std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::int32_t countOccurrences(const std::string& text, const std::string& pattern) {
  if (pattern.empty()) return 0;
  std::int32_t count = 0;
  for (std::int32_t at = findText(1, text, pattern); at != 0; at = findText(at + lengthOf(pattern), text, pattern)) {
    ++count;
  }
  return count;
}

std::string extractBefore(const std::string& text, const std::string& delimiter) {
  // The empty delimiter is caught first, since findText reports an empty pattern as found at the
  // start position.
  const std::int32_t at = delimiter.empty() ? 0 : findText(1, text, delimiter);
  return at == 0 ? text : midText(text, 1, at - 1);
}

std::string remainAfter(const std::string& text, const std::string& delimiter) {
  const std::int32_t at = delimiter.empty() ? 0 : findText(1, text, delimiter);
  return at == 0 ? std::string() : midText(text, at + lengthOf(delimiter), -1);
}

std::int32_t fieldCount(const std::string& text, const std::string& delimiter) {
  return countOccurrences(text, delimiter) + 1;
}

std::string fieldAt(const std::string& text, const std::string& delimiter, std::int32_t index) {
  if (index == 0) return {};
  if (delimiter.empty()) return index == 1 || index == -1 ? text : std::string();
  std::int64_t wanted = index;
  if (wanted < 0) {
    // With 5 fields, index -2 becomes -2 + 5 + 1 = 4.
    wanted += std::int64_t{fieldCount(text, delimiter)} + 1;
    if (wanted < 1) return {};
  }
  std::int32_t from = 1;
  for (std::int64_t skip = wanted - 1; skip > 0; --skip) {
    const std::int32_t at = findText(from, text, delimiter);
    if (at == 0) return {};
    from = at + lengthOf(delimiter);
  }
  // After a closing delimiter from is one past the end; nothing is found there and midText yields
  // the empty last field.
  const std::int32_t end = findText(from, text, delimiter);
  return end == 0 ? midText(text, from, -1) : midText(text, from, end - from);
}

}  // namespace oracle
