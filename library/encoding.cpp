// The names and C constants of the ways references are written, in one table.
#include <array>
#include <cstddef>

#include "unmarkify/encoding.hpp"
#include "unmarkify/unmarkify.h"

namespace unmarkify {
namespace {

struct ReferencesRow {
  std::string_view name;  // as --encoding and Python take it
  int constant;           // as the C interface takes it
  References references;
};

constexpr std::array<ReferencesRow, 3> kReferences{{
    {"auto", UNMARKIFY_AUTO, References::automatic},
    {"utf-8", UNMARKIFY_UTF8, References::utf8},
    {"windows-1252", UNMARKIFY_WINDOWS_1252, References::windows1252},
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

std::optional<References> referencesOf(std::string_view name) noexcept {
  for (const ReferencesRow& row : kReferences) {
    if (sameName(row.name, name)) return row.references;
  }
  return std::nullopt;
}

std::optional<References> referencesOf(int constant) noexcept {
  for (const ReferencesRow& row : kReferences) {
    if (row.constant == constant) return row.references;
  }
  return std::nullopt;
}

std::optional<References> encodingOf(std::string_view name) noexcept { return referencesOf(name); }
std::optional<References> encodingOf(int constant) noexcept { return referencesOf(constant); }

}  // namespace unmarkify
