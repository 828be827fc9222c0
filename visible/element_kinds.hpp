// The kinds of elements that the tree construction tells apart, as the HTML
// standard lists them (element_kinds.cpp holds the lists as rows).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "visible/document.hpp"

namespace unmarkify::visible {

// The special category: elements that end the adoption agency's search and
// that "any other end tag" does not walk past.
bool isSpecial(const Node& element);

// a, b, big, code, em, font, i, nobr, s, small, strike, strong, tt, u.
bool isFormatting(Name name);

// The elements that bound every scope (the "has an element in scope" list).
bool isScopeBoundary(const Node& element);

// Those that generate implied end tags pops (dd, dt, li, optgroup, option,
// p, rb, rp, rt, rtc), and thoroughly (the table parts too).
bool hasImpliedEndTag(Name name);
bool hasImpliedEndTagThoroughly(Name name);

// MathML mi, mo, mn, ms, mtext.
bool isMathmlTextIntegrationPoint(Name name);

// annotation-xml with an HTML encoding, SVG foreignObject, desc and title.
bool isHtmlIntegrationPoint(const Node& element);

// The start tags that break out of foreign content.
bool breaksOutOfForeignContent(Name name);

// Whether a DOCTYPE's public and system identifiers put the document in
// quirks mode (limited quirks mode is no quirks mode here).
bool quirksIdentifiers(const std::optional<std::string>& publicIdentifier,
                       const std::optional<std::string>& systemIdentifier);

std::string asciiLowered(std::string_view text);

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names);
// In line: with the names written out at the call, the compiler turns the
// search into a few comparisons or a bit test.
inline bool isOneOf(Name name, std::initializer_list<Name> names) {
  for (const Name n : names) {
    if (n == name) return true;
  }
  return false;
}

// The start tags that the in body, in template and after head modes hand to
// the in head rules (in line, as it is asked of every start tag there).
inline bool isHeadContent(Name name) {
  return isOneOf(name, {Name::base, Name::basefont, Name::bgsound, Name::link, Name::meta, Name::noframes, Name::script,
                        Name::style, Name::template_, Name::title});
}

}  // namespace unmarkify::visible
