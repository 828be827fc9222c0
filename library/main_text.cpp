// unmarkify::mainText: the main content engine on a page of at most 2 GiB.
#include <utility>

#include "content/content.hpp"
#include "library/given_encoding.hpp"
#include "library/length.hpp"
#include "unmarkify/unmarkify.hpp"

namespace unmarkify {

std::string mainText(std::string html, std::string_view encoding) {
  checkLength(html);
  return content::mainText(std::move(html), givenEncoding(encoding));
}

}  // namespace unmarkify
