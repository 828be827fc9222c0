// stripMarkup on any bytes: no crash, no undefined behaviour, the argument
// left as it was, and the same bytes as the literal reference.
#include "fuzz.hpp"
#include "markup/markup.hpp"
#include "tests/oracle/oracle.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = fuzz::bytesOf(data, size);
  const std::string argument = input;
  const std::string stripped = unmarkify::markup::stripMarkup(argument);
  fuzz::expectEqual("stripMarkup leaves its argument unchanged", input, input, argument);
  fuzz::expectEqual("stripMarkup gives what the reference gives", input,
                    oracle::stripMarkup(input), stripped);
  return 0;
}
