// The engine of unmarkify --visible: the text a browser shows of a page, a
// line per block, in UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "unmarkify/encoding.hpp"

namespace visible {

// The page read as a browser reads it (input_stream.hpp) and built into its
// tree (tree_builder.hpp), then the body's rendered text (rendered_text.hpp):
// UTF-8, LF line ends, a final LF; empty when nothing is shown. Any byte
// sequence has a result; std::bad_alloc when storage cannot be had.
// The page is taken by value: moved in, it becomes the stream the tokenizer
// reads, or is freed once decoded.
std::string visibleText(std::string page, unmarkify::Encoding encoding = unmarkify::Encoding::automatic);

}  // namespace visible
