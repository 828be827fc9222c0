// The span removers and the blank collapser on any bytes. The first byte picks
// the opening and closing bytes: "<" and ">" as both programs use them, or the
// next two bytes of the input, so that equal, NUL and high bytes are tried too.
#include "fuzz.hpp"
#include "markup/markup.hpp"
#include "plain/plain.hpp"
#include "tests/oracle/oracle.hpp"
#include "tests/oracle/text_operations.hpp"

namespace {

// The bytes outside every span, said as simply as possible.
std::string outsideSpans(const std::string& text, char opening, char closing) {
  std::string kept;
  bool inside = false;
  for (const char byte : text) {
    if (inside) {
      inside = byte != closing;
    } else if (byte == opening) {
      inside = byte != closing;  // an opening byte that is also the closing one is a span alone
    } else {
      kept += byte;
    }
  }
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input = fuzz::bytesOf(data, size);
  char opening = '<';
  char closing = '>';
  if (!input.empty() && (input.front() & 1) != 0 && input.size() >= 3) {
    opening = input[1];
    closing = input[2];
    input.erase(0, 3);
  } else if (!input.empty()) {
    input.erase(0, 1);
  }
  const std::string kept = outsideSpans(input, opening, closing);

  std::string inPlace = input;
  unmarkify::plain::removeSpansInPlace(inPlace, opening, closing);
  fuzz::expectEqual("removeSpansInPlace keeps the bytes outside every span", input, kept, inPlace);

  const std::string copied = unmarkify::markup::removeSpans(input, opening, closing);
  fuzz::expectEqual("removeSpans keeps them too, trailing spaces trimmed", input,
                    oracle::trimTrailingSpaces(kept), copied);
  fuzz::expectEqual("removeSpans gives what the reference gives", input,
                    oracle::removeSpans(input, opening, closing), copied);

  std::string collapsed = input;
  unmarkify::markup::collapseBlanks(collapsed);
  std::string expected = input;
  oracle::collapseBlanks(expected);
  fuzz::expectEqual("collapseBlanks gives what the reference gives", input, expected, collapsed);
  return 0;
}
