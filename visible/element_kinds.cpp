/*
 * Sorts elements and tag names into the categories that the tree construction's rules ask about,
 * and tells whether a DOCTYPE means quirks mode. The name lists are ordered arrays that one
 * bisection helper searches, their order checked as the code compiles. A question that takes a
 * Node looks at its namespace first, since an HTML list says nothing of an SVG or MathML element;
 * one that takes a bare Name leaves the namespace to its caller. Nothing here keeps state, so
 * calls may come in any order.
 */
#include "visible/element_kinds.hpp"

#include <algorithm>
#include <array>

namespace unmarkify::visible {

namespace {

// Sorted lists (names are numbered in the order of their text), searched
// by bisection.
template <std::size_t N>
bool listed(const std::array<Name, N>& list, Name name) {
  // Name::other is numbered after every listed name and stands in none of the lists, so an element
  // that the name table lacks gets false from each.
  return std::binary_search(list.begin(), list.end(), name);
}

// The size must follow the rows. One name too many does not compile; one too few leaves a last
// entry of zero, which is Name::a, and after xmp that fails the order check below.
constexpr std::array<Name, 83> kSpecialHtml{
    Name::address, Name::applet, Name::area, Name::article, Name::aside, Name::base, Name::basefont, Name::bgsound, Name::blockquote, Name::body,
    Name::br, Name::button, Name::caption, Name::center, Name::col, Name::colgroup, Name::dd, Name::details, Name::dir, Name::div,
    Name::dl, Name::dt, Name::embed, Name::fieldset, Name::figcaption, Name::figure, Name::footer, Name::form, Name::frame, Name::frameset,
    Name::h1, Name::h2, Name::h3, Name::h4, Name::h5, Name::h6, Name::head, Name::header, Name::hgroup, Name::hr,
    Name::html, Name::iframe, Name::img, Name::input, Name::keygen, Name::li, Name::link, Name::listing, Name::main, Name::marquee,
    Name::menu, Name::meta, Name::nav, Name::noembed, Name::noframes, Name::noscript, Name::object, Name::ol, Name::p, Name::param,
    Name::plaintext, Name::pre, Name::script, Name::search, Name::section, Name::select, Name::source, Name::style, Name::summary, Name::table,
    Name::tbody, Name::td, Name::template_, Name::textarea, Name::tfoot, Name::th, Name::thead, Name::title, Name::tr, Name::track,
    Name::ul, Name::wbr, Name::xmp,
};

constexpr std::array<Name, 14> kFormatting{
    Name::a, Name::b, Name::big, Name::code, Name::em, Name::font, Name::i, Name::nobr, Name::s, Name::small, Name::strike, Name::strong, Name::tt, Name::u,
};

// The standard's list item scope adds ol and ul to these, and its button scope adds button; those
// bound no other scope, so they are not listed here.
constexpr std::array<Name, 9> kScopeBoundaryHtml{
    Name::applet, Name::caption, Name::html, Name::marquee, Name::object, Name::table, Name::td, Name::template_, Name::th,
};

constexpr std::array<Name, 10> kImpliedEndTag{
    Name::dd, Name::dt, Name::li, Name::optgroup, Name::option, Name::p, Name::rb, Name::rp, Name::rt, Name::rtc,
};

// Holds every name of kImpliedEndTag besides the table parts, so a name added there belongs here
// too.
constexpr std::array<Name, 18> kImpliedEndTagThoroughly{
    Name::caption, Name::colgroup, Name::dd, Name::dt, Name::li, Name::optgroup, Name::option, Name::p, Name::rb,
    Name::rp, Name::rt, Name::rtc, Name::tbody, Name::td, Name::tfoot, Name::th, Name::thead, Name::tr,
};

// Serves two questions: which elements are text integration points, and, through
// isForeignBoundary, which MathML elements are special and bound scopes.
constexpr std::array<Name, 5> kMathmlText{Name::mi, Name::mn, Name::mo, Name::ms, Name::mtext};

// font is absent because the standard lets it break out only when it has a color, face or size
// attribute, which a name alone cannot tell.
constexpr std::array<Name, 44> kBreakout{
    Name::b, Name::big, Name::blockquote, Name::body, Name::br, Name::center, Name::code, Name::dd, Name::div, Name::dl, Name::dt,
    Name::em, Name::embed, Name::h1, Name::h2, Name::h3, Name::h4, Name::h5, Name::h6, Name::head, Name::hr, Name::i,
    Name::img, Name::li, Name::listing, Name::menu, Name::meta, Name::nobr, Name::ol, Name::p, Name::pre, Name::ruby,
    Name::s, Name::small, Name::span, Name::strike, Name::strong, Name::sub, Name::sup, Name::table, Name::tt, Name::u,
    Name::ul, Name::var,
};

// Bisection would miss a name that stands out of place, so a wrong order stops the build. The
// order is that of the enumerators, where td comes before template_ and template_ before textarea.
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

// Changes A to Z alone, whatever the locale: 'Q' (81) becomes 'q' (113), and the bytes of a UTF-8
// character outside ASCII stay as they are.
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
  // annotation-xml counts here whatever its encoding attribute said; only isHtmlIntegrationPoint
  // asks for the htmlAnnotation flag.
  if (element.ns == Namespace::mathml) return listed(kMathmlText, element.name) || element.name == Name::annotation_xml;
  // The namespace has to be tested, as title is an HTML name too. An HTML element gets false here
  // whatever its name.
  return element.ns == Namespace::svg && isOneOf(element.name, {Name::desc, Name::foreignobject, Name::title});
}

// Special is the wider category: td is special and bounds scopes, while p is special and bounds
// none.
bool isSpecial(const Node& element) {
  return element.ns == Namespace::html ? listed(kSpecialHtml, element.name) : isForeignBoundary(element);
}

bool isFormatting(Name name) { return listed(kFormatting, name); }

bool isScopeBoundary(const Node& element) {
  return element.ns == Namespace::html ? listed(kScopeBoundaryHtml, element.name) : isForeignBoundary(element);
}

bool hasImpliedEndTag(Name name) { return listed(kImpliedEndTag, name); }

bool hasImpliedEndTagThoroughly(Name name) { return listed(kImpliedEndTagThoroughly, name); }

bool isMathmlTextIntegrationPoint(Name name) { return listed(kMathmlText, name); }

bool isHtmlIntegrationPoint(const Node& element) {
  if (element.ns == Namespace::mathml) return element.htmlAnnotation;
  // For SVG the integration points are the very elements that bound scopes, so one list serves
  // both. MathML cannot share it this way, since mi or mo would then pass for HTML integration
  // points.
  return element.ns == Namespace::svg && isForeignBoundary(element);
}

bool breaksOutOfForeignContent(Name name) { return listed(kBreakout, name); }

bool quirksIdentifiers(const std::optional<std::string>& publicIdentifier,
                       const std::optional<std::string>& systemIdentifier) {
  const std::string system = systemIdentifier ? asciiLowered(*systemIdentifier) : std::string();
  // Comes before the test for a public identifier, because this system identifier decides even
  // without one.
  if (system == "http://www.ibm.com/data/dtd/v11/ibmxhtml1-transitional.dtd") return true;
  if (!publicIdentifier) return false;
  const std::string id = asciiLowered(*publicIdentifier);
  // These three are compared whole: taken as a prefix, "html" would also catch any longer
  // identifier that begins with it.
  if (id == "-//w3o//dtd w3 html strict 3.0//en//" || id == "-/w3c/dtd html 4.0 transitional/en" || id == "html") {
    return true;
  }
  // A prefix leaves out the language at the end: "-//W3C//DTD HTML 3.2//EN" is lowered and then
  // matches "-//w3c//dtd html 3.2//". The rows must be in lower case to match at all; their order
  // does not matter.
  for (const std::string_view prefix : kQuirksPrefixes) {
    if (id.starts_with(prefix)) return true;
  }
  // HTML 4.01 Frameset and Transitional mean quirks mode only where the DOCTYPE has no system
  // identifier. With one, the standard gives limited quirks mode, which is false here. An
  // identifier that is present but empty counts as present.
  return !systemIdentifier &&
         (id.starts_with("-//w3c//dtd html 4.01 frameset//") || id.starts_with("-//w3c//dtd html 4.01 transitional//"));
}

}  // namespace unmarkify::visible
