// The encodings on any bytes: every decoder gives UTF-8 and takes ASCII as
// it stands (ISO-2022-JP but its escape and shift bytes; not UTF-16 nor
// replacement); a page that is UTF-8 is its own UTF-8; the sniffing ends
// inside the page. No crash, no undefined behaviour.
#include "encoding/encoding.hpp"
#include "encoding/sniff.hpp"
#include "fuzz.hpp"
#include "text/utf8.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using unmarkify::encoding::Encoding;
  const std::string input = fuzz::bytesOf(data, size);
  const bool ascii = unmarkify::text::asciiPrefix(input) == input.size();
  const bool shifts = input.find_first_of("\x0E\x0F\x1B") != std::string::npos;
  for (int e = 0; e <= static_cast<int>(Encoding::xUserDefined); ++e) {
    const auto encoding = static_cast<Encoding>(e);
    const std::string text = unmarkify::encoding::decode(input, encoding);
    fuzz::expect(unmarkify::text::isUtf8(text), "the decoded text is UTF-8", input);
    const bool asciiCompatible = encoding != Encoding::utf16be && encoding != Encoding::utf16le &&
                                 encoding != Encoding::replacement &&
                                 (encoding != Encoding::iso2022Jp || !shifts);
    if (ascii && asciiCompatible) fuzz::expectEqual("ASCII decodes as itself", input, input, text);
  }
  if (unmarkify::text::isUtf8(input)) {
    fuzz::expectEqual("UTF-8 decodes as itself", input, input, unmarkify::encoding::decode(input, Encoding::utf8));
  }
  fuzz::expect(unmarkify::encoding::sniff(input).skip <= input.size(), "the byte order mark is in the page", input);
  return 0;
}
