// decodeEntities on any bytes, the same in place as the literal reference;
// the decoder with every "&" filed in its index from the first reference on,
// which the default keeps for texts with more references; and both with
// made-up values up to the longest allowed, which insert bytes. A short input
// is also decoded repeated to a few kilobytes, so that the index grows past
// a few leaves and copies of one reference lie far apart.
#include "fuzz.hpp"
#include "markup/entity_decoder.hpp"
#include "markup/markup.hpp"
#include "tests/reference/reference.hpp"
#include "tests/reference/support.hpp"

namespace {

constexpr std::size_t kShortInput = 512;
constexpr std::size_t kRepeatedSize = 8192;

void compare(const std::string& input) {
  std::string expected = input;
  reference::decodeEntities(expected);

  std::string decoded = input;
  markup::decodeEntities(decoded);
  fuzz::expectEqual("decodeEntities gives what the reference gives", input, expected, decoded);

  std::string indexed = input;
  markup::decodeReferences(indexed, markup::entityValue, markup::Start::filing);
  fuzz::expectEqual("the index from the first reference gives what the reference gives", input,
                    expected, indexed);

  std::string longer = input;
  reference::decodeReferences(longer, reference::mixedLongValue);
  for (const markup::Start start : {markup::Start::byWork, markup::Start::filing}) {
    std::string grown = input;
    markup::decodeReferences(grown, reference::mixedLongValue, start);
    fuzz::expectEqual("long made-up values give what the reference gives", input, longer, grown);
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
