// unmarkify::visibleText: the visible text engine on a page of at most 2 GiB.
#include <utility>

#include "library/length.hpp"
#include "unmarkify/unmarkify.hpp"
#include "visible/visible.hpp"

namespace unmarkify {

std::string visibleText(std::string html, Encoding encoding) {
  checkLength(html);
  return visible::visibleText(std::move(html), encoding);
}

}  // namespace unmarkify
