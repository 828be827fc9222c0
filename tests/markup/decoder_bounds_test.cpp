// The Windows-1252 decoder holds to the bounds its header states: it counts
// its own steps and the bytes it holds, and the pages that are hardest on its
// index (one byte in five to seven a "&" of a different reference each time,
// as bench/make_inputs.py makes them) are decoded at a few megabytes and
// their counts checked against the header's figures per byte of text and
// per "&". Time itself belongs to the benchmarks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

#include "markup/references/windows1252/decoder.hpp"
#include "text/numbers.hpp"

namespace {

namespace windows1252 = unmarkify::markup::windows1252;

constexpr std::size_t kSize = std::size_t{4} << 20;

// The page of `size` bytes that repeats the piece made from 0, 1, 2...
std::string page(const std::function<std::string(std::size_t)>& piece, std::size_t size = kSize) {
  std::string text;
  text.reserve(size + 64);
  for (std::size_t n = 0; text.size() < size; ++n) text += piece(n);
  text.resize(size);
  return text;
}

std::string printed(const char* format, std::size_t a, std::size_t b = 0) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, a, b);
  return buffer;
}

struct Family {
  const char* name;
  std::function<std::string(std::size_t)> piece;
};

const Family kFamilies[] = {
    {"amp-unknown", [](std::size_t n) { return printed("&amp;&q%05zu;", n % 100000); }},
    {"numeric-amp", [](std::size_t n) { return printed("&#%06zu;&amp;", n % 1000000); }},
    {"ngt-numeric", [](std::size_t n) { return printed("&nGt&#%05zu;", n % 100000); }},
    {"overlapping-refs", [](std::size_t n) { return printed("&#%zu&#%zu;", n % 1000, (n * 7 + n / 1000) % 1000); }},
    {"numeric-refs", [](std::size_t n) { return printed("&#%06zu;", n % 1000000); }},
};

// What decoding a page of the family of `size` bytes counts.
struct Counted {
  double stepsPerByte;
  double heldPerByte;
  double heldPerAmpersand;
  double ampersandsPerByte;
};

Counted decoded(const Family& family, std::size_t size) {
  std::string text = page(family.piece, size);
  const auto ampersands = static_cast<double>(std::count(text.begin(), text.end(), '&'));
  windows1252::Costs costs;
  windows1252::decodeEntities(text, windows1252::entityValue, windows1252::Start::byWork, &costs);
  const auto bytes = static_cast<double>(size);
  const auto held = static_cast<double>(costs.peakBytes);
  return {static_cast<double>(costs.steps) / bytes, held / bytes, held / ampersands, ampersands / bytes};
}

TEST(DecoderBounds, HostilePagesStayWithinTheStatedStepsAndBytes) {
  unmarkify::text::initFloatingPoint();
  for (const Family& family : kFamilies) {
    const Counted small = decoded(family, kSize / 4);
    const Counted large = decoded(family, kSize);
    std::printf("%-18s %5.2f steps a byte (%5.2f at a quarter), held %.3f bytes a byte, %.2f a \"&\"\n", family.name,
                large.stepsPerByte, small.stepsPerByte, large.heldPerByte, large.heldPerAmpersand);
    EXPECT_LE(large.stepsPerByte, 8.0) << family.name;
    // Linear: a page four times as long takes no more steps per byte but
    // for the index's walks, a level deeper at most.
    EXPECT_LE(large.stepsPerByte, 1.25 * small.stepsPerByte) << family.name;
    EXPECT_LE(large.heldPerByte, 1.5) << family.name;
    EXPECT_LE(large.heldPerByte, 0.25 + 21 * large.ampersandsPerByte) << family.name;
  }
}

}  // namespace
