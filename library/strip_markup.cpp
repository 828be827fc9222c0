// unmarkify::stripMarkup: the markup engine on a page of at most 2 GiB.
#include <utility>

#include "encoding/encodings.hpp"
#include "library/length.hpp"
#include "markup/markup.hpp"
#include "unmarkify/unmarkify.hpp"

namespace unmarkify {

std::string stripMarkup(std::string html, References references) {
  checkLength(html);
  encoding::Encoding written = encoding::Encoding::windows1252;
  if (references == References::utf8) written = encoding::Encoding::utf8;
  if (references == References::automatic) written = markup::readingFor(html);
  return markup::stripMarkup(std::move(html), written);
}

}  // namespace unmarkify
