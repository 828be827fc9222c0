// The engine of unmarkify --visible: the text a browser shows of a page, a
// line per block, in UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "encoding/encoding.hpp"
#include "visible/steps.hpp"

namespace unmarkify::visible {

// The page read as a browser reads it, in the encoding given or else the one
// it sniffs (input_stream.hpp), and built into its
// tree (tree_builder.hpp), then the body's rendered text (rendered_text.hpp):
// UTF-8, LF line ends, a final LF; empty when nothing is shown. Any byte
// sequence has a result; std::bad_alloc when storage cannot be had.
// The page is taken by value: moved in, it becomes the stream the tokenizer
// reads, or is freed once decoded.
std::string visibleText(std::string page, std::optional<encoding::Encoding> given = std::nullopt);

// How the tree is read: `streamed` writes the text of each part of the tree
// once no later token can change it and releases that part, so that a long
// page is not held whole; it throws WrittenTextMoved (rendered_text.hpp) on
// the rare page where a later tag moves or restyles text already written.
// `whole` builds the tree first. Both give the same text.
enum class Reading { streamed, whole };

// The rendered text of an input stream (inputStream's result); with
// `steps`, the work it took is added there.
std::string renderedText(std::string_view stream, Reading reading);
std::string renderedText(std::string_view stream, Reading reading, Steps& steps);

}  // namespace unmarkify::visible
