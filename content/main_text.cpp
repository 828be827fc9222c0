#include <utility>

#include "content/block_model.hpp"
#include "content/content.hpp"
#include "content/main_content.hpp"
#include "visible/input_stream.hpp"
#include "visible/tree_builder.hpp"

namespace unmarkify::content {

namespace {

// The page's tree built whole into the reader, and what `read` takes of it.
template <typename Read>
auto readTree(std::string page, std::optional<encoding::Encoding> given, Read read) {
  const std::string stream = visible::inputStream(std::move(page), given);
  visible::Steps steps;
  visible::Document document;
  MainContent content(document, stream.size(), steps);
  visible::TreeBuilder builder(document, content, steps);
  visible::Tokenizer tokenizer(stream, builder, &steps);
  builder.attach(tokenizer);
  tokenizer.run();
  return read(content);
}

}  // namespace

std::string mainText(std::string page, std::optional<encoding::Encoding> given) {
  return readTree(std::move(page), given, [](MainContent& content) { return content.finish(); });
}

std::vector<BlockRow> keptBlocks(std::string page) {
  return readTree(std::move(page), std::nullopt, [](MainContent& content) { return content.keptBlocks(); });
}

}  // namespace unmarkify::content
