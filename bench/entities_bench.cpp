// Time of decodeEntities on texts of 4, 8, 16 and 32 MB that are made of
// nothing but references, of "&" that starts none, or of "&" alone: each doubling of the
// input should take about twice as long, never the square.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "markup/markup.hpp"
#include "text/numbers.hpp"

namespace {

constexpr std::size_t kUnit = 4u << 20;

// Repeats what `piece(i)` gives for i = 0, 1, ... up to `size` bytes.
template <typename Piece>
std::string filled(std::size_t size, Piece piece) {
  std::string text;
  text.reserve(size + 64);
  for (std::size_t i = 0; text.size() < size; ++i) text += piece(i);
  text.resize(size);
  return text;
}

// Numeric references to 100,000 distinct codes, written without leading
// zeros, so that decoding "&#7;" also rewrites every "&#7" that begins a longer
// one.
std::string numericReferences(std::size_t size) {
  return filled(size, [](std::size_t i) { return "&#" + std::to_string(i * 7919 % 100000) + "; "; });
}

// "&" everywhere, with no ";" close enough behind it to close a reference.
std::string ampersandsWithoutReferences(std::size_t size) {
  return filled(size, [](std::size_t) { return std::string("Tom & Jerry &c &abcdefgh; "); });
}

// "&", one of 36 letters and digits, ";": few different references, each
// many times over, which whole-text passes take.
std::string shortReferences(std::size_t size) {
  static const std::string kNames = "abcdefghijklmnopqrstuvwxyz0123456789";
  return filled(size, [](std::size_t i) { return std::string{'&', kNames[(i * 7 + i / 36) % 36], ';'}; });
}

// Nothing but "&".
std::string ampersandsOnly(std::size_t size) { return std::string(size, '&'); }

// "&amp;" over and over: one replacement turns the whole text into "&" bytes.
std::string ampersandReferences(std::size_t size) {
  return filled(size, [](std::size_t) { return std::string("&amp;"); });
}

// Runs of 1 to 40 "&", each closed by ";" and a letter.
std::string ampersandRuns(std::size_t size) {
  return filled(size, [](std::size_t i) { return std::string(i % 40 + 1, '&') + ";a"; });
}

template <std::string (*Make)(std::size_t)>
void decode(benchmark::State& state) {
  unmarkify::text::initFloatingPoint();
  const std::string input = Make(kUnit * static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    std::string text = input;
    state.ResumeTiming();
    unmarkify::markup::decodeEntities(text);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

#define SIZES ->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)
BENCHMARK(decode<numericReferences>) SIZES;
BENCHMARK(decode<ampersandsWithoutReferences>) SIZES;
BENCHMARK(decode<ampersandReferences>) SIZES;
BENCHMARK(decode<ampersandRuns>) SIZES;
BENCHMARK(decode<shortReferences>) SIZES;
BENCHMARK(decode<ampersandsOnly>) SIZES;

}  // namespace

BENCHMARK_MAIN();
