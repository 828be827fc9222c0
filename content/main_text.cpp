#include <utility>

#include "content/content.hpp"
#include "content/main_content.hpp"
#include "visible/input_stream.hpp"
#include "visible/tree_builder.hpp"

namespace unmarkify::content {

std::string mainText(std::string page, std::optional<encoding::Encoding> given) {
  const std::string stream = visible::inputStream(std::move(page), given);
  visible::Steps steps;
  visible::Document document;
  MainContent content(document, stream.size(), steps);
  visible::TreeBuilder builder(document, content, steps);
  visible::Tokenizer tokenizer(stream, builder, &steps);
  builder.attach(tokenizer);
  tokenizer.run();
  return content.finish();
}

}  // namespace unmarkify::content
