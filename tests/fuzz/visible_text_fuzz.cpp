// visibleText on any bytes, as the page declares and in encodings of every
// kind (a decoder's malformed sequences among them): no crash, no
// undefined behaviour, no recursion deep enough to matter, and text in the
// promised form: valid UTF-8 that ends with LF, or nothing. (A CR that the
// page writes as "&#13;" inside pre stays, as the browser keeps it.) The
// tree read as it grows gives the text of the tree built whole. The main
// content, read from the same tree, keeps the same form.
#include "content/content.hpp"
#include "fuzz.hpp"
#include "text/utf8.hpp"
#include "visible/rendered_text.hpp"
#include "visible/visible.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = fuzz::bytesOf(data, size);
  using unmarkify::encoding::Encoding;
  for (const std::optional<Encoding> encoding :
       {std::optional<Encoding>(), std::optional(Encoding::utf8), std::optional(Encoding::windows1252),
        std::optional(Encoding::utf16le), std::optional(Encoding::gb18030), std::optional(Encoding::big5),
        std::optional(Encoding::eucJp), std::optional(Encoding::iso2022Jp), std::optional(Encoding::shiftJis),
        std::optional(Encoding::eucKr)}) {
    const std::string text = unmarkify::visible::visibleText(input, encoding);
    fuzz::expect(unmarkify::text::isUtf8(text), "the visible text is UTF-8", input);
    fuzz::expect(text.empty() || text.back() == '\n', "the visible text ends with a line end", input);
  }
  const std::string main = unmarkify::content::mainText(input);
  fuzz::expect(unmarkify::text::isUtf8(main), "the main content is UTF-8", input);
  fuzz::expect(main.empty() || main.back() == '\n', "the main content ends with a line end", input);
  if (unmarkify::text::isUtf8(input) && input.find('\r') == std::string::npos) {
    try {
      fuzz::expect(unmarkify::visible::renderedText(input, unmarkify::visible::Reading::streamed) ==
                       unmarkify::visible::renderedText(input, unmarkify::visible::Reading::whole),
                   "the streamed text is the whole tree's", input);
    } catch (const unmarkify::visible::WrittenTextMoved&) {
    }
  }
  return 0;
}
