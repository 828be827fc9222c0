/*
 * Each entry point parses the whole page into a tree first and only then lets the reader prune it,
 * since the main content is chosen by comparing text counts across the whole body.
 */
#include <utility>

#include "content/block_model.hpp"
#include "content/content.hpp"
#include "content/main_content.hpp"
#include "visible/input_stream.hpp"
#include "visible/tree_builder.hpp"

namespace unmarkify::content {

namespace {

// The stream's tree built whole into the reader, and what `read` takes of it.
template <typename Read>
auto readTree(std::string_view stream, visible::Steps& steps, Read read) {
  // Declared in order of use: the reader keeps references to the document and steps, so both must
  // outlive it.
  visible::Document document;
  MainContent content(document, stream.size(), steps);
  visible::TreeBuilder builder(document, content, steps);
  visible::Tokenizer tokenizer(stream, builder, &steps);
  // The tokenizer needs the builder to be constructed, so the builder gets its tokenizer only
  // here, before the run.
  builder.attach(tokenizer);
  tokenizer.run();
  // The tree dies on return, so `read` must hand back a value that owns its data.
  return read(content);
}

}  // namespace

std::string renderedMainText(std::string_view stream, visible::Steps& steps) {
  return readTree(stream, steps, [](MainContent& content) { return content.finish(); });
}

std::string mainText(std::string page, std::optional<encoding::Encoding> given) {
  visible::Steps steps;
  return renderedMainText(visible::inputStream(std::move(page), given), steps);
}

std::vector<BlockRow> keptBlocks(std::string page) {
  visible::Steps steps;
  return readTree(visible::inputStream(std::move(page), std::nullopt), steps,
                  [](MainContent& content) { return content.keptBlocks(); });
}

}  // namespace unmarkify::content
