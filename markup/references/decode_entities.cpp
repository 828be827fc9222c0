// The picker between the two readings of references.
#include <string>
#include <string_view>

#include "markup/markup.hpp"
#include "markup/references/utf8/decoder.hpp"
#include "markup/references/windows1252/decoder.hpp"
#include "text/utf8.hpp"

namespace markup {

Encoding readingFor(std::string_view text, Encoding encoding) noexcept {
  if (encoding != Encoding::automatic) return encoding;
  return text::isUtf8(text) ? Encoding::utf8 : Encoding::windows1252;
}

void decodeEntities(std::string& text, Encoding encoding) {
  if (readingFor(text, encoding) == Encoding::utf8) {
    decodeCharacterReferences(text);
  } else {
    windows1252::decodeEntities(text, windows1252::entityValue);
  }
}

}  // namespace markup
