// The engine of unmarkify --main: the main content of a page (the article,
// the thread, the product, the documentation a reader came for), without
// the menus, banners, related links and footers around it, in the form of
// the visible text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "encoding/encodings.hpp"
#include "visible/steps.hpp"

namespace unmarkify::content {

// The page read as visibleText reads it (visible/visible.hpp), its tree
// built whole, and the rendered text of its main content alone: UTF-8, a
// line per block, LF line ends, a final LF; empty when the page has no
// text. Neither the page's title nor the headline that repeats it is part
// of it. Any byte sequence has a result; std::bad_alloc when storage
// cannot be had.
std::string mainText(std::string page, std::optional<encoding::Encoding> given = std::nullopt);

// The main content of an input stream (visible/input_stream.hpp), the work
// it took added to `steps`.
std::string renderedMainText(std::string_view stream, visible::Steps& steps);

}  // namespace unmarkify::content
