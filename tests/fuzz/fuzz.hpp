// What the fuzz targets share. Each target defines LLVMFuzzerTestOneInput; the
// fuzz build links it with libFuzzer, every other build with replay.cpp, which
// feeds it the seed files so that each test run goes over them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

// Inputs are cut to this many bytes: enough for every construct to meet every
// other, small enough for the literal reference to keep up.
inline constexpr std::size_t kMaxInput = 4096;

// The input as a text, cut to kMaxInput bytes.
std::string bytesOf(const std::uint8_t* data, std::size_t size);

// Where the replayed input came from, printed with a failure.
void setOrigin(const std::string& origin);

// Stops the run with a message naming the check, the input and, for a
// difference, both results (bytes escaped); libFuzzer keeps the input.
[[noreturn]] void fail(const char* check, const std::string& input, const std::string& expected = {},
                       const std::string& actual = {});

inline void expectEqual(const char* check, const std::string& input, const std::string& expected,
                        const std::string& actual) {
  if (expected != actual) fail(check, input, expected, actual);
}

inline void expect(bool holds, const char* check, const std::string& input) {
  if (!holds) fail(check, input);
}

}  // namespace fuzz
