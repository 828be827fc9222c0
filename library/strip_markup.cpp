// unmarkify::stripMarkup: the markup engine on a page of at most 2 GiB.
#include <utility>

#include "library/length.hpp"
#include "markup/markup.hpp"
#include "unmarkify/unmarkify.hpp"

namespace unmarkify {

std::string stripMarkup(std::string html, Encoding encoding) {
  checkLength(html);
  return markup::stripMarkup(std::move(html), encoding);
}

}  // namespace unmarkify
