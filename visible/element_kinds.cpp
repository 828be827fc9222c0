#include "visible/element_kinds.hpp"

#include <algorithm>
#include <array>

namespace visible {

namespace {

// Sorted lists, searched by bisection.
template <std::size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view name) {
  return std::binary_search(list.begin(), list.end(), name);
}

constexpr std::array<std::string_view, 83> kSpecialHtml{
    "address", "applet", "area", "article", "aside", "base", "basefont", "bgsound", "blockquote", "body",
    "br", "button", "caption", "center", "col", "colgroup", "dd", "details", "dir", "div",
    "dl", "dt", "embed", "fieldset", "figcaption", "figure", "footer", "form", "frame", "frameset",
    "h1", "h2", "h3", "h4", "h5", "h6", "head", "header", "hgroup", "hr",
    "html", "iframe", "img", "input", "keygen", "li", "link", "listing", "main", "marquee",
    "menu", "meta", "nav", "noembed", "noframes", "noscript", "object", "ol", "p", "param",
    "plaintext", "pre", "script", "search", "section", "select", "source", "style", "summary", "table",
    "tbody", "td", "template", "textarea", "tfoot", "th", "thead", "title", "tr", "track",
    "ul", "wbr", "xmp",
};

constexpr std::array<std::string_view, 14> kFormatting{
    "a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u",
};

constexpr std::array<std::string_view, 9> kScopeBoundaryHtml{
    "applet", "caption", "html", "marquee", "object", "table", "td", "template", "th",
};

constexpr std::array<std::string_view, 10> kImpliedEndTag{
    "dd", "dt", "li", "optgroup", "option", "p", "rb", "rp", "rt", "rtc",
};

constexpr std::array<std::string_view, 18> kImpliedEndTagThoroughly{
    "caption", "colgroup", "dd", "dt", "li", "optgroup", "option", "p", "rb",
    "rp", "rt", "rtc", "tbody", "td", "tfoot", "th", "thead", "tr",
};

constexpr std::array<std::string_view, 5> kMathmlText{"mi", "mn", "mo", "ms", "mtext"};

constexpr std::array<std::string_view, 44> kBreakout{
    "b", "big", "blockquote", "body", "br", "center", "code", "dd", "div", "dl", "dt",
    "em", "embed", "h1", "h2", "h3", "h4", "h5", "h6", "head", "hr", "i",
    "img", "li", "listing", "menu", "meta", "nobr", "ol", "p", "pre", "ruby",
    "s", "small", "span", "strike", "strong", "sub", "sup", "table", "tt", "u",
    "ul", "var",
};

static_assert(std::is_sorted(kSpecialHtml.begin(), kSpecialHtml.end()));
static_assert(std::is_sorted(kFormatting.begin(), kFormatting.end()));
static_assert(std::is_sorted(kScopeBoundaryHtml.begin(), kScopeBoundaryHtml.end()));
static_assert(std::is_sorted(kImpliedEndTag.begin(), kImpliedEndTag.end()));
static_assert(std::is_sorted(kImpliedEndTagThoroughly.begin(), kImpliedEndTagThoroughly.end()));
static_assert(std::is_sorted(kMathmlText.begin(), kMathmlText.end()));
static_assert(std::is_sorted(kBreakout.begin(), kBreakout.end()));

// Public identifiers whose prefix puts a document in quirks mode.
constexpr std::array<std::string_view, 55> kQuirksPrefixes{
    "+//silmaril//dtd html pro v0r11 19970101//",
    "-//as//dtd html 3.0 aswedit + extensions//",
    "-//advasoft ltd//dtd html 3.0 aswedit + extensions//",
    "-//ietf//dtd html 2.0 level 1//",
    "-//ietf//dtd html 2.0 level 2//",
    "-//ietf//dtd html 2.0 strict level 1//",
    "-//ietf//dtd html 2.0 strict level 2//",
    "-//ietf//dtd html 2.0 strict//",
    "-//ietf//dtd html 2.0//",
    "-//ietf//dtd html 2.1e//",
    "-//ietf//dtd html 3.0//",
    "-//ietf//dtd html 3.2 final//",
    "-//ietf//dtd html 3.2//",
    "-//ietf//dtd html 3//",
    "-//ietf//dtd html level 0//",
    "-//ietf//dtd html level 1//",
    "-//ietf//dtd html level 2//",
    "-//ietf//dtd html level 3//",
    "-//ietf//dtd html strict level 0//",
    "-//ietf//dtd html strict level 1//",
    "-//ietf//dtd html strict level 2//",
    "-//ietf//dtd html strict level 3//",
    "-//ietf//dtd html strict//",
    "-//ietf//dtd html//",
    "-//metrius//dtd metrius presentational//",
    "-//microsoft//dtd internet explorer 2.0 html strict//",
    "-//microsoft//dtd internet explorer 2.0 html//",
    "-//microsoft//dtd internet explorer 2.0 tables//",
    "-//microsoft//dtd internet explorer 3.0 html strict//",
    "-//microsoft//dtd internet explorer 3.0 html//",
    "-//microsoft//dtd internet explorer 3.0 tables//",
    "-//netscape comm. corp.//dtd html//",
    "-//netscape comm. corp.//dtd strict html//",
    "-//o'reilly and associates//dtd html 2.0//",
    "-//o'reilly and associates//dtd html extended 1.0//",
    "-//o'reilly and associates//dtd html extended relaxed 1.0//",
    "-//sq//dtd html 2.0 hotmetal + extensions//",
    "-//softquad software//dtd hotmetal pro 6.0::19990601::extensions to html 4.0//",
    "-//softquad//dtd hotmetal pro 4.0::19971010::extensions to html 4.0//",
    "-//spyglass//dtd html 2.0 extended//",
    "-//sun microsystems corp.//dtd hotjava html//",
    "-//sun microsystems corp.//dtd hotjava strict html//",
    "-//w3c//dtd html 3 1995-03-24//",
    "-//w3c//dtd html 3.2 draft//",
    "-//w3c//dtd html 3.2 final//",
    "-//w3c//dtd html 3.2//",
    "-//w3c//dtd html 3.2s draft//",
    "-//w3c//dtd html 4.0 frameset//",
    "-//w3c//dtd html 4.0 transitional//",
    "-//w3c//dtd html experimental 19960712//",
    "-//w3c//dtd html experimental 970421//",
    "-//w3c//dtd w3 html//",
    "-//w3o//dtd w3 html 3.0//",
    "-//webtechs//dtd mozilla html 2.0//",
    "-//webtechs//dtd mozilla html//",
};

}  // namespace

std::string asciiLowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return lowered;
}

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The MathML and SVG elements that are special and bound every scope.
bool isForeignBoundary(const Node& element) {
  if (element.ns == Namespace::mathml) return listed(kMathmlText, element.name) || element.name == "annotation-xml";
  return element.ns == Namespace::svg && isOneOf(element.name, {"desc", "foreignobject", "title"});
}

bool isSpecial(const Node& element) {
  return element.ns == Namespace::html ? listed(kSpecialHtml, element.name) : isForeignBoundary(element);
}

bool isFormatting(std::string_view name) { return listed(kFormatting, name); }

bool isScopeBoundary(const Node& element) {
  return element.ns == Namespace::html ? listed(kScopeBoundaryHtml, element.name) : isForeignBoundary(element);
}

bool hasImpliedEndTag(std::string_view name) { return listed(kImpliedEndTag, name); }

bool hasImpliedEndTagThoroughly(std::string_view name) { return listed(kImpliedEndTagThoroughly, name); }

bool isMathmlTextIntegrationPoint(std::string_view name) { return listed(kMathmlText, name); }

bool isHtmlIntegrationPoint(const Node& element) {
  if (element.ns == Namespace::mathml) return element.htmlAnnotation;
  return element.ns == Namespace::svg && isForeignBoundary(element);
}

bool breaksOutOfForeignContent(std::string_view name) { return listed(kBreakout, name); }

bool quirksIdentifiers(const std::optional<std::string>& publicIdentifier,
                       const std::optional<std::string>& systemIdentifier) {
  const std::string system = systemIdentifier ? asciiLowered(*systemIdentifier) : std::string();
  if (system == "http://www.ibm.com/data/dtd/v11/ibmxhtml1-transitional.dtd") return true;
  if (!publicIdentifier) return false;
  const std::string id = asciiLowered(*publicIdentifier);
  if (id == "-//w3o//dtd w3 html strict 3.0//en//" || id == "-/w3c/dtd html 4.0 transitional/en" || id == "html") {
    return true;
  }
  for (const std::string_view prefix : kQuirksPrefixes) {
    if (id.starts_with(prefix)) return true;
  }
  return !systemIdentifier &&
         (id.starts_with("-//w3c//dtd html 4.01 frameset//") || id.starts_with("-//w3c//dtd html 4.01 transitional//"));
}

}  // namespace visible
