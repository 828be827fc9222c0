// The picker between the two readings of references.
#include <optional>
#include <string>
#include <string_view>

#include "encoding/sniff.hpp"
#include "markup/markup.hpp"
#include "markup/references/utf8/decoder.hpp"
#include "markup/references/windows1252/decoder.hpp"
#include "text/utf8.hpp"

namespace unmarkify::markup {

encoding::Encoding readingFor(std::string_view text) {
  // A page that says what it is written in is read as it says: UTF-8 by its
  // byte order mark or its <meta>, stray bytes and all; as Windows-1252
  // bytes when it names any other encoding.
  const std::optional<encoding::ByteOrderMark> mark = encoding::byteOrderMark(text);
  const std::optional<encoding::Encoding> declared = mark ? mark->encoding : encoding::prescan(text);
  if (declared) return *declared == encoding::Encoding::utf8 ? encoding::Encoding::utf8 : encoding::Encoding::windows1252;
  return text::isUtf8(text) ? encoding::Encoding::utf8 : encoding::Encoding::windows1252;
}

void decodeEntities(std::string& text, encoding::Encoding written) {
  if (written == encoding::Encoding::utf8) {
    decodeCharacterReferences(text);
  } else {
    windows1252::decodeEntities(text, windows1252::entityValue);
  }
}

}  // namespace unmarkify::markup
