// decodeEntities on any bytes, the same in place as the literal reference.
#include "fuzz.hpp"
#include "markup/markup.hpp"
#include "tests/reference/reference.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = fuzz::bytesOf(data, size);
  std::string decoded = input;
  markup::decodeEntities(decoded);
  std::string expected = input;
  reference::decodeEntities(expected);
  fuzz::expectEqual("decodeEntities gives what the reference gives", input, expected, decoded);
  return 0;
}
