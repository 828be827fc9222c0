#include "visible/visible.hpp"

#include <utility>

#include "visible/input_stream.hpp"
#include "visible/rendered_text.hpp"
#include "visible/tree_builder.hpp"

namespace visible {

std::string visibleText(std::string page, unmarkify::Encoding encoding) {
  const std::string stream = inputStream(std::move(page), encoding);
  return renderedText(parseDocument(stream));
}

}  // namespace visible
