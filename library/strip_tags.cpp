// unmarkify::stripTags: the plain engine, in the storage it is handed.
#include "library/length.hpp"
#include "plain/plain.hpp"
#include "unmarkify/unmarkify.hpp"

namespace unmarkify {

std::string stripTags(std::string html) {
  checkLength(html);
  plain::removeSpansInPlace(html, '<', '>');
  return html;
}

}  // namespace unmarkify
