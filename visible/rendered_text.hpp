// The text a person sees: the HTML standard's rendered text collection
// steps (what innerText gives for the body) over the document tree, with
// the default style sheet and the style attributes' display and visibility.
#pragma once

#include <string>

#include "visible/document.hpp"

namespace visible {

// The body's rendered text, UTF-8 with LF line ends and a final LF after
// the last line; empty when nothing is shown. The walk keeps its own stack:
// no depth of the tree costs the call stack.
std::string renderedText(const Document& document);

}  // namespace visible
