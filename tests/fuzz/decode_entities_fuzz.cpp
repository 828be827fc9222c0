// decodeEntities on any bytes, the same in place as the literal reference in
// Windows-1252 and as the model of HTML's reading in UTF-8; the Windows-1252
// decoder with every "&" filed in its index from the first reference on,
// which the default keeps for texts with more references; and both ways of
// starting with made-up values that make references and join bytes.
// UTF-8 input stays UTF-8. A short input
// is also decoded repeated to a few kilobytes, so that the index grows past
// a few leaves and copies of one reference lie far apart.
#include "fuzz.hpp"
#include "markup/references/windows1252/decoder.hpp"
#include "markup/markup.hpp"
#include "tests/oracle/oracle.hpp"
#include "tests/oracle/support.hpp"
#include "text/utf8.hpp"

namespace {

constexpr std::size_t kShortInput = 512;
constexpr std::size_t kRepeatedSize = 8192;

void compare(const std::string& input, unmarkify::encoding::Encoding encoding) {
  const bool utf8 = encoding == unmarkify::encoding::Encoding::utf8;
  std::string expected = input;
  oracle::decodeEntities(expected, encoding);

  std::string decoded = input;
  unmarkify::markup::decodeEntities(decoded, encoding);
  fuzz::expectEqual(utf8 ? "decodeEntities in UTF-8 gives what the model of HTML's reading gives" : "decodeEntities gives what the reference gives",
                    input, expected, decoded);

  if (utf8) {
    if (unmarkify::text::isUtf8(input)) {
      fuzz::expectEqual("UTF-8 stays UTF-8", input, "valid", unmarkify::text::isUtf8(decoded) ? "valid" : "not UTF-8");
    }
    return;
  }
  std::string indexed = input;
  unmarkify::markup::windows1252::decodeEntities(indexed, unmarkify::markup::windows1252::entityValue, unmarkify::markup::windows1252::Start::filing);
  fuzz::expectEqual("the index from the first reference gives what the reference gives", input, expected, indexed);
}

void compare(const std::string& input) {
  compare(input, unmarkify::encoding::Encoding::windows1252);
  compare(input, unmarkify::encoding::Encoding::utf8);

  std::string madeUp = input;
  oracle::windows1252::decodeEntities(madeUp, oracle::mixedValue);
  for (const unmarkify::markup::windows1252::Start start : {unmarkify::markup::windows1252::Start::byWork, unmarkify::markup::windows1252::Start::filing}) {
    std::string decoded = input;
    unmarkify::markup::windows1252::decodeEntities(decoded, oracle::mixedValue, start);
    fuzz::expectEqual("made-up values give what the reference gives", input, madeUp, decoded);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = fuzz::bytesOf(data, size);
  compare(input);
  if (!input.empty() && input.size() <= kShortInput) {
    std::string repeated;
    while (repeated.size() < kRepeatedSize) repeated += input;
    compare(repeated);
  }
  return 0;
}
