// A plain, slow model of the visible text, to judge the engine by: the tree
// built by another parser (Gumbo, an implementation of the HTML standard's
// tree construction), walked by recursion, and the rendered text collection
// steps written out as a list of items that is joined only at the end.
// The default style sheet and the style attribute's reading are the
// engine's own (tables of data, not steps).
#pragma once

#include <string>
#include <string_view>

namespace oracle {

// The visible text of a page in UTF-8 with no CR.
std::string visibleText(std::string_view page);

}  // namespace oracle
