// The names and C constants of the encodings, in one table.
#include <array>
#include <cstddef>

#include "unmarkify/encoding.hpp"
#include "unmarkify/unmarkify.h"

namespace unmarkify {
namespace {

struct EncodingRow {
  std::string_view name;  // as --encoding and Python take it
  int constant;           // as the C interface takes it
  Encoding encoding;
};

constexpr std::array<EncodingRow, 3> kEncodings{{
    {"auto", UNMARKIFY_AUTO, Encoding::automatic},
    {"utf-8", UNMARKIFY_UTF8, Encoding::utf8},
    {"windows-1252", UNMARKIFY_WINDOWS_1252, Encoding::windows1252},
}};

// ASCII letters compared without their case; every other byte exactly.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<Encoding> encodingOf(std::string_view name) noexcept {
  for (const EncodingRow& row : kEncodings) {
    if (sameName(row.name, name)) return row.encoding;
  }
  return std::nullopt;
}

std::optional<Encoding> encodingOf(int constant) noexcept {
  for (const EncodingRow& row : kEncodings) {
    if (row.constant == constant) return row.encoding;
  }
  return std::nullopt;
}

}  // namespace unmarkify
