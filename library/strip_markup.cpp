// unmarkify::stripMarkup: the markup engine, and the one place where
// `automatic` picks the encoding, for the program unmarkify too.
#include <utility>

#include "library/length.hpp"
#include "markup/markup.hpp"
#include "text/utf8.hpp"
#include "unmarkify/unmarkify.hpp"

namespace unmarkify {
namespace {

markup::Encoding engineEncoding(const std::string& html, Encoding encoding) {
  switch (encoding) {
    case Encoding::utf8:
      return markup::Encoding::utf8;
    case Encoding::windows1252:
      return markup::Encoding::windows1252;
    case Encoding::automatic:
      break;
  }
  return text::isUtf8(html) ? markup::Encoding::utf8 : markup::Encoding::windows1252;
}

}  // namespace

std::string stripMarkup(std::string html, Encoding encoding) {
  checkLength(html);
  const markup::Encoding chosen = engineEncoding(html, encoding);
  return markup::stripMarkup(std::move(html), chosen);
}

}  // namespace unmarkify
