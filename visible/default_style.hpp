// What the rendered text needs of CSS: the display and white-space of each
// element under the HTML standard's default style sheet (its Rendering
// section), and the display and visibility that a style attribute sets.
#pragma once

#include <optional>
#include <string_view>

#include "visible/document.hpp"

namespace unmarkify::visible {

enum class Display : std::uint8_t {
  none,
  contents,     // no box of its own: the children stand in its place
  inlineText,   // inline: its text flows with the text around it
  atomic,       // inline-block, inline-table, replaced: a box in the line
  block,        // block-level: block, list-item, table, flex, grid...
  tableRow,
  tableCell,
  tableCaption,
  tableOther,   // row groups, columns: no line breaks of their own
};

// The element's display under the default style sheet alone ([hidden],
// input type=hidden and dialog without open included).
Display defaultDisplay(const Node& element);

// The display an element gets: the default style sheet's, unless its style
// attribute declares another.
Display displayOf(const Node& element);

// Whether the element is an inline box that changes nothing of how its
// content is shown: an HTML element displayed inline, with no visibility of
// its own and white space collapsed. Wrapping content in such an element, or
// taking content out of it, changes no rendered text.
bool isPlainInline(const Node& element);

// Whether the element keeps its white space (white-space: pre): pre,
// listing, plaintext, xmp.
bool keepsWhiteSpace(const Node& element);

// The display and visibility that a style attribute declares, the last
// declaration of each winning ("!important" or not); nothing where it
// declares none or a value that is not understood. A float or an absolute
// or fixed position makes a box block-level whatever its display.
struct InlineStyle {
  std::optional<Display> display;
  std::optional<bool> visible;
  bool blockified = false;
};
InlineStyle parseStyleAttribute(std::string_view style);

}  // namespace unmarkify::visible
