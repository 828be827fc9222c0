// How character references are written: the one choice that the programs'
// --encoding, the C interface's UNMARKIFY_ constants, Python's encoding= and
// stripMarkup all name.
#pragma once

#include <optional>
#include <string_view>

namespace unmarkify {

// `automatic` writes UTF-8 for a text that is valid UTF-8 throughout (plain
// ASCII included) and Windows-1252 bytes for any other, so that a legacy page
// stays in its one encoding; `utf8` and `windows1252` always write that one.
enum class References {
  automatic,    // --encoding=auto, UNMARKIFY_AUTO
  utf8,         // --encoding=utf-8, UNMARKIFY_UTF8: HTML's reading of references
  windows1252,  // --encoding=windows-1252, UNMARKIFY_WINDOWS_1252: the Windows build's
};

// The choice that an option's text names ("auto", "utf-8" or "windows-1252",
// in any letter case) or that a C constant stands for (UNMARKIFY_AUTO,
// UNMARKIFY_UTF8 or UNMARKIFY_WINDOWS_1252); nothing for any other text or
// number.
std::optional<References> referencesOf(std::string_view name) noexcept;
std::optional<References> referencesOf(int constant) noexcept;

// The Encoding standard's name ("shift_jis") of the encoding that a label
// names ("Shift_JIS", "sjis", "windows-31j"; in any letter case, with ASCII
// white space around it), as visibleText takes labels; nothing for a text
// that is no label.
std::optional<std::string_view> encodingForLabel(std::string_view label) noexcept;

// The names that referencesOf takes, for a message that says which they are.
inline constexpr char kEncodingNames[] = "auto, utf-8 or windows-1252";

// The names of version 1.3 and before, for the code written with them.
using Encoding = References;
std::optional<References> encodingOf(std::string_view name) noexcept;
std::optional<References> encodingOf(int constant) noexcept;

}  // namespace unmarkify
