#include "visible/default_style.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "visible/element_kinds.hpp"
#include "visible/whitespace.hpp"

namespace visible {

namespace {

struct DisplayRow {
  std::string_view name;
  Display display;
};

// The HTML elements whose display the default style sheet sets to other
// than inline, sorted by name.
constexpr std::array<DisplayRow, 80> kDisplays{{
    {"address", Display::block},
    {"area", Display::none},
    {"article", Display::block},
    {"aside", Display::block},
    {"audio", Display::none},  // shown only with controls
    {"base", Display::none},
    {"basefont", Display::none},
    {"blockquote", Display::block},
    {"body", Display::block},
    {"button", Display::atomic},
    {"canvas", Display::atomic},
    {"caption", Display::tableCaption},
    {"center", Display::block},
    {"col", Display::tableOther},
    {"colgroup", Display::tableOther},
    {"datalist", Display::none},
    {"dd", Display::block},
    {"details", Display::block},
    {"dialog", Display::block},
    {"dir", Display::block},
    {"div", Display::block},
    {"dl", Display::block},
    {"dt", Display::block},
    {"embed", Display::atomic},
    {"fieldset", Display::block},
    {"figcaption", Display::block},
    {"figure", Display::block},
    {"footer", Display::block},
    {"form", Display::block},
    {"frame", Display::block},
    {"frameset", Display::block},
    {"h1", Display::block},
    {"h2", Display::block},
    {"h3", Display::block},
    {"h4", Display::block},
    {"h5", Display::block},
    {"h6", Display::block},
    {"head", Display::none},
    {"header", Display::block},
    {"hgroup", Display::block},
    {"hr", Display::block},
    {"html", Display::block},
    {"iframe", Display::atomic},
    {"img", Display::atomic},
    {"input", Display::atomic},
    {"legend", Display::block},
    {"li", Display::block},
    {"link", Display::none},
    {"listing", Display::block},
    {"main", Display::block},
    {"marquee", Display::atomic},
    {"menu", Display::block},
    {"meta", Display::none},
    {"meter", Display::atomic},
    {"nav", Display::block},
    {"noembed", Display::none},
    {"noframes", Display::none},
    {"object", Display::atomic},
    {"ol", Display::block},
    {"optgroup", Display::block},
    {"option", Display::block},
    {"p", Display::block},
    {"param", Display::none},
    {"plaintext", Display::block},
    {"pre", Display::block},
    {"progress", Display::atomic},
    {"rp", Display::none},
    {"script", Display::none},
    {"search", Display::block},
    {"section", Display::block},
    {"select", Display::atomic},
    {"style", Display::none},
    {"summary", Display::block},
    {"table", Display::block},
    {"tbody", Display::tableOther},
    {"td", Display::tableCell},
    {"template", Display::none},
    {"textarea", Display::atomic},
    {"tfoot", Display::tableOther},
    {"th", Display::tableCell},
}};

// Sorted on: thead, title, tr, ul, video, xmp follow in a second table so
// that the first keeps to one screen.
constexpr std::array<DisplayRow, 6> kMoreDisplays{{
    {"thead", Display::tableOther},
    {"title", Display::none},
    {"tr", Display::tableRow},
    {"ul", Display::block},
    {"video", Display::atomic},
    {"xmp", Display::block},
}};

template <std::size_t N>
constexpr bool sortedByName(const std::array<DisplayRow, N>& rows) {
  for (std::size_t i = 1; i < N; ++i) {
    if (!(rows[i - 1].name < rows[i].name)) return false;
  }
  return true;
}
static_assert(sortedByName(kDisplays) && sortedByName(kMoreDisplays) &&
              kDisplays.back().name < kMoreDisplays.front().name);

template <std::size_t N>
std::optional<Display> find(const std::array<DisplayRow, N>& rows, std::string_view name) {
  const auto at = std::lower_bound(rows.begin(), rows.end(), name,
                                   [](const DisplayRow& row, std::string_view key) { return row.name < key; });
  if (at == rows.end() || at->name != name) return std::nullopt;
  return at->display;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isSpaceCharacter(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpaceCharacter(text.back())) text.remove_suffix(1);
  return text;
}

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

Display defaultDisplay(const Node& element) {
  if (element.ns == Namespace::svg) {
    return element.name == "svg" ? Display::atomic
                                 : (element.name == "title" || element.name == "desc" ? Display::none
                                                                                      : Display::inlineText);
  }
  if (element.ns == Namespace::mathml) {
    // Inside math, every element is laid out as a block of its own; tables
    // as tables.
    if (element.name == "annotation" || element.name == "annotation-xml") return Display::none;
    if (element.name == "math") return Display::atomic;
    if (element.name == "mtr" || element.name == "mlabeledtr") return Display::tableRow;
    if (element.name == "mtd") return Display::tableCell;
    return Display::block;
  }
  // Chromium's marquee keeps its display whatever hidden says.
  if ((element.shown.hiddenAttribute && element.name != "marquee") || element.shown.hiddenInput) return Display::none;
  if (element.name == "dialog" && !element.shown.open) return Display::none;
  if (element.name == "audio") return element.shown.open ? Display::atomic : Display::none;
  if (const std::optional<Display> display = find(kDisplays, element.name)) return *display;
  if (const std::optional<Display> display = find(kMoreDisplays, element.name)) return *display;
  return Display::inlineText;
}

Display displayOf(const Node& element) {
  Display display = defaultDisplay(element);
  if (element.shown.display != 0) display = static_cast<Display>(element.shown.display - 1);
  if (element.shown.blockified && display != Display::none && display != Display::contents) display = Display::block;
  return display;
}

bool isPlainInline(const Node& element) {
  return element.kind == NodeKind::element && element.ns == Namespace::html &&
         displayOf(element) == Display::inlineText && element.shown.visible < 0 && !keepsWhiteSpace(element);
}

bool keepsWhiteSpace(const Node& element) {
  return element.ns == Namespace::html && isOneOf(element.name, {"pre", "listing", "plaintext", "xmp"});
}

InlineStyle parseStyleAttribute(std::string_view style) {
  InlineStyle result;
  while (!style.empty()) {
    const std::size_t end = std::min(style.find(';'), style.size());
    const std::string_view declaration = style.substr(0, end);
    style.remove_prefix(std::min(end + 1, style.size()));
    const std::size_t colon = declaration.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string property = asciiLowered(trimmed(declaration.substr(0, colon)));
    std::string_view value = trimmed(declaration.substr(colon + 1));
    if (const std::size_t bang = value.find('!'); bang != std::string_view::npos) {
      value = trimmed(value.substr(0, bang));
    }
    if (property == "display") {
      if (const std::optional<Display> display = displayNamed(value)) result.display = display;
    } else if (property == "float") {
      result.blockified = asciiLowered(value) != "none";
    } else if (property == "position") {
      const std::string v = asciiLowered(value);
      result.blockified = v == "absolute" || v == "fixed";
    } else if (property == "visibility") {
      const std::string v = asciiLowered(value);
      if (v == "visible") result.visible = true;
      if (v == "hidden" || v == "collapse") result.visible = false;
    }
  }
  return result;
}

}  // namespace visible
