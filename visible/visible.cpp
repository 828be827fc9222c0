/*
 * Decodes the page once, then runs tokenizer, tree builder and text reader over one Document,
 * streamed first and whole if that throws.
 */
#include "visible/visible.hpp"

#include <utility>

#include "visible/input_stream.hpp"
#include "visible/rendered_text.hpp"
#include "visible/tree_builder.hpp"

namespace unmarkify::visible {

std::string renderedText(std::string_view stream, Reading reading) {
  Steps steps;
  return renderedText(stream, reading, steps);
}

std::string renderedText(std::string_view stream, Reading reading, Steps& steps) {
  Document document;
  RenderedText text(document, stream.size(), steps, reading == Reading::streamed);
  TreeBuilder builder(document, text, steps);
  Tokenizer tokenizer(stream, builder, &steps);
  // Tokenizer and builder need each other, so this link waits until both exist and precedes run().
  builder.attach(tokenizer);
  tokenizer.run();
  return text.finish();
}

std::string visibleText(std::string page, std::optional<encoding::Encoding> given) {
  const std::string stream = inputStream(std::move(page), given);
  try {
    return renderedText(stream, Reading::streamed);
  } catch (const WrittenTextMoved&) {
    // Unwinding discarded the first attempt's document and partial text; the unchanged stream is
    // read again from its start.
    return renderedText(stream, Reading::whole);
  }
}

}  // namespace unmarkify::visible
