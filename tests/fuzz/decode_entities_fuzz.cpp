// decodeEntities on any bytes, the same in place as the literal reference;
// and the decoder with every "&" filed in its index from the first reference
// on, which the default keeps for texts with more references. A short input
// is also decoded repeated to a few kilobytes, so that the index grows past
// a few leaves and copies of one reference lie far apart.
#include "fuzz.hpp"
#include "markup/entity_decoder.hpp"
#include "markup/markup.hpp"
#include "tests/reference/reference.hpp"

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
  markup::decodeReferences(indexed, markup::entityValue, 0);
  fuzz::expectEqual("the index from the first reference gives what the reference gives", input,
                    expected, indexed);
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
