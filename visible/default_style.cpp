/*
 * Works out how an element is laid out from its name, its namespace and the facts held in its
 * shown member. defaultDisplay answers from the first two and a few flags; displayOf starts from
 * that answer and applies the declared display, then blockification, then the SVG rule, each able
 * to override the one before. parseStyleAttribute is the text side: it turns a style attribute
 * into an InlineStyle without touching a node, while displayOf reads shown and no style text. The
 * lookup table is built at compile time and stays constant.
 */
#include "visible/default_style.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "visible/element_kinds.hpp"
#include "visible/whitespace.hpp"

namespace unmarkify::visible {

namespace {

struct DisplayRow {
  Name name;
  Display display;
};

// The HTML elements whose display the default style sheet sets to other
// than inline.
constexpr std::array<DisplayRow, 80> kDisplays{{
    {Name::address, Display::block},
    {Name::area, Display::none},
    {Name::article, Display::block},
    {Name::aside, Display::block},
    {Name::audio, Display::none},  // shown only with controls
    {Name::base, Display::none},
    {Name::basefont, Display::none},
    {Name::blockquote, Display::block},
    {Name::body, Display::block},
    {Name::button, Display::atomic},
    {Name::canvas, Display::atomic},
    {Name::caption, Display::tableCaption},
    {Name::center, Display::block},
    {Name::col, Display::tableOther},
    {Name::colgroup, Display::tableOther},
    {Name::datalist, Display::none},
    {Name::dd, Display::block},
    {Name::details, Display::block},
    {Name::dialog, Display::block},
    {Name::dir, Display::block},
    {Name::div, Display::block},
    {Name::dl, Display::block},
    {Name::dt, Display::block},
    {Name::embed, Display::atomic},
    {Name::fieldset, Display::block},
    {Name::figcaption, Display::block},
    {Name::figure, Display::block},
    {Name::footer, Display::block},
    {Name::form, Display::block},
    {Name::frame, Display::block},
    {Name::frameset, Display::block},
    {Name::h1, Display::block},
    {Name::h2, Display::block},
    {Name::h3, Display::block},
    {Name::h4, Display::block},
    {Name::h5, Display::block},
    {Name::h6, Display::block},
    {Name::head, Display::none},
    {Name::header, Display::block},
    {Name::hgroup, Display::block},
    {Name::hr, Display::block},
    {Name::html, Display::block},
    {Name::iframe, Display::atomic},
    {Name::img, Display::atomic},
    {Name::input, Display::atomic},
    {Name::legend, Display::block},
    {Name::li, Display::block},
    {Name::link, Display::none},
    {Name::listing, Display::block},
    {Name::main, Display::block},
    {Name::marquee, Display::atomic},
    {Name::menu, Display::block},
    {Name::meta, Display::none},
    {Name::meter, Display::atomic},
    {Name::nav, Display::block},
    {Name::noembed, Display::none},
    {Name::noframes, Display::none},
    {Name::object, Display::atomic},
    {Name::ol, Display::block},
    {Name::optgroup, Display::block},
    {Name::option, Display::block},
    {Name::p, Display::block},
    {Name::param, Display::none},
    {Name::plaintext, Display::block},
    {Name::pre, Display::block},
    {Name::progress, Display::atomic},
    {Name::rp, Display::none},
    {Name::script, Display::none},
    {Name::search, Display::block},
    {Name::section, Display::block},
    {Name::select, Display::atomic},
    {Name::style, Display::none},
    {Name::summary, Display::block},
    {Name::table, Display::block},
    {Name::tbody, Display::tableOther},
    {Name::td, Display::tableCell},
    {Name::template_, Display::none},
    {Name::textarea, Display::atomic},
    {Name::tfoot, Display::tableOther},
    {Name::th, Display::tableCell},
}};

// Sorted on: thead, title, tr, ul, video, xmp follow in a second table so
// that the first keeps to one screen.
constexpr std::array<DisplayRow, 6> kMoreDisplays{{
    {Name::thead, Display::tableOther},
    {Name::title, Display::none},
    {Name::tr, Display::tableRow},
    {Name::ul, Display::block},
    {Name::video, Display::atomic},
    {Name::xmp, Display::block},
}};

// The display of each listed name, looked up by its number.
constexpr std::array<Display, kNameCount + 1> kDisplayOf = [] {
  std::array<Display, kNameCount + 1> displays{};
  // The fill must precede the rows: it is what makes a name in neither table inline. Left out,
  // such names would get whichever Display has the value 0.
  displays.fill(Display::inlineText);
  for (const DisplayRow& row : kDisplays) displays[static_cast<std::size_t>(row.name)] = row.display;
  for (const DisplayRow& row : kMoreDisplays) displays[static_cast<std::size_t>(row.name)] = row.display;
  return displays;
}();

// The result is a view into the caller's bytes and lives no longer than they do; text made up of
// spaces alone gives an empty view.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isSpaceCharacter(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpaceCharacter(text.back())) text.remove_suffix(1);
  return text;
}

// Matches the whole value, ignoring ASCII case, and folds the many CSS keywords into the few kinds
// Display tells apart: flex and grid become block, inline-flex becomes atomic. An unknown value
// gives nullopt rather than a default, so that the caller can ignore the declaration.
std::optional<Display> displayNamed(std::string_view value) {
  const std::string v = asciiLowered(value);
  if (v == "none") return Display::none;
  if (v == "contents") return Display::contents;
  if (v == "inline") return Display::inlineText;
  if (v == "block" || v == "list-item" || v == "table" || v == "flex" || v == "grid" || v == "flow-root" ||
      v == "block flow" || v == "block flex" || v == "block grid" || v == "block table") {
    return Display::block;
  }
  if (v == "inline-block" || v == "inline-table" || v == "inline-flex" || v == "inline-grid") return Display::atomic;
  if (v == "table-row") return Display::tableRow;
  if (v == "table-cell") return Display::tableCell;
  if (v == "table-caption") return Display::tableCaption;
  if (v == "table-row-group" || v == "table-header-group" || v == "table-footer-group" || v == "table-column" ||
      v == "table-column-group") {
    return Display::tableOther;
  }
  return std::nullopt;
}

}  // namespace

namespace {

// The namespace test matters because Name is shared between namespaces. Both defaultDisplay and
// displayOf ask this, so a name added here changes the default and also the final override.
bool isSvgBlock(const Node& element) {
  return element.ns == Namespace::svg && (element.name == Name::text || element.name == Name::foreignobject);
}

}  // namespace

// The SVG and MathML branches return first, so the hidden flags, the open flag and kDisplayOf
// count only for the remaining elements. A none given here is still only a default: displayOf lets
// a declared display replace it.
Display defaultDisplay(const Node& element) {
  if (element.ns == Namespace::svg) {
    if (element.name == Name::svg) return Display::atomic;
    if (element.name == Name::title || element.name == Name::desc) return Display::none;
    return isSvgBlock(element) ? Display::block : Display::inlineText;
  }
  if (element.ns == Namespace::mathml) {
    // Inside math, every element is laid out as a block of its own; tables
    // as tables.
    if (element.name == Name::annotation || element.name == Name::annotation_xml) return Display::none;
    if (element.name == Name::math) return Display::atomic;
    if (element.name == Name::mtr || element.name == Name::mlabeledtr) return Display::tableRow;
    if (element.name == Name::mtd) return Display::tableCell;
    return Display::block;
  }
  // Chromium's marquee keeps its display whatever hidden says.
  if ((element.shown.hiddenAttribute && element.name != Name::marquee) || element.shown.hiddenInput) return Display::none;
  if (element.name == Name::dialog && !element.shown.open) return Display::none;
  // The open flag is used for audio too: set, it makes the element atomic, and this line decides
  // before the table is looked up.
  if (element.name == Name::audio) return element.shown.open ? Display::atomic : Display::none;
  return kDisplayOf[static_cast<std::size_t>(element.name)];
}

// The order of the steps decides the result. A td declared inline and blockified goes from
// tableCell to inlineText to block; a hidden div declared as flex goes from none to block.
Display displayOf(const Node& element) {
  Display display = defaultDisplay(element);
  // The stored number is the Display value plus one, which leaves 0 free to mean that no display
  // was declared. Whatever fills the field must keep that offset.
  if (element.shown.display != 0) display = static_cast<Display>(element.shown.display - 1);
  // None and contents are left alone because neither gives the element a box that could be turned
  // into a block.
  if (element.shown.blockified && display != Display::none && display != Display::contents) display = Display::block;
  // SVG sets its text and foreignObject elements as blocks of their own
  // whatever display they declare, but none.
  if (isSvgBlock(element) && display != Display::none) display = Display::block;
  return display;
}

// Goes through displayOf, so a span declared as block or blockified does not pass, while a div
// declared inline can. The white space test is needed for the same reason: pre is a block by
// default, but with a declared display of inline it would otherwise pass.
bool isPlainInline(const Node& element) {
  return element.kind == NodeKind::element && element.ns == Namespace::html &&
         displayOf(element) == Display::inlineText && element.shown.visible < 0 && !keepsWhiteSpace(element);
}

bool keepsWhiteSpace(const Node& element) {
  return element.ns == Namespace::html && isOneOf(element.name, {Name::pre, Name::listing, Name::plaintext, Name::xmp});
}

// Takes the declarations from left to right, so a later one that is understood replaces an earlier
// one for the same field. Pieces without a colon and unknown properties are skipped, and an empty
// style gives an untouched InlineStyle.
InlineStyle parseStyleAttribute(std::string_view style) {
  InlineStyle result;
  while (!style.empty()) {
    // Without a semicolon find gives npos, which min turns into the size. For "display:none" end
    // is 12, and the next min removes 12 bytes rather than 13, which would run past the view; the
    // loop then ends.
    const std::size_t end = std::min(style.find(';'), style.size());
    const std::string_view declaration = style.substr(0, end);
    style.remove_prefix(std::min(end + 1, style.size()));
    const std::size_t colon = declaration.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string property = asciiLowered(trimmed(declaration.substr(0, colon)));
    std::string_view value = trimmed(declaration.substr(colon + 1));
    // Cuts off a priority mark, so that "none !important" is compared as "none"; the second trim
    // drops the space left before the mark.
    if (const std::size_t bang = value.find('!'); bang != std::string_view::npos) {
      value = trimmed(value.substr(0, bang));
    }
    if (property == "display") {
      // Assigned only when the value is known: "display:block; display:foo" keeps block.
      if (const std::optional<Display> display = displayNamed(value)) result.display = display;
    } else if (property == "float") {
      result.blockified = asciiLowered(value) != "none";
    } else if (property == "position") {
      const std::string v = asciiLowered(value);
      result.blockified = v == "absolute" || v == "fixed";
    } else if (property == "visibility") {
      const std::string v = asciiLowered(value);
      // Other values, such as inherit, leave the field as an earlier declaration set it.
      if (v == "visible") result.visible = true;
      if (v == "hidden" || v == "collapse") result.visible = false;
    }
  }
  return result;
}

}  // namespace unmarkify::visible
