// Bytes per second of the markup stripper on 64 MB of real pages: the whole
// pipeline, and each pass on the text as the pipeline hands it over. The pages
// come from the shared corpus when it is there, else from examples/.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "markup/markup.hpp"
#include "markup/steps.hpp"
#include "text/utf8.hpp"

namespace {

constexpr std::size_t kInputSize = 64u << 20;

std::vector<std::string> readPages(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> paths;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const auto extension = entry.path().extension();
    if (extension == ".html" || extension == ".htm" || extension == ".sgml") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> pages;
  for (const auto& path : paths) {
    std::ifstream file(path, std::ios::binary);
    pages.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  return pages;
}

// The pages one after another, over and over, up to 64 MB.
const std::string& input() {
  static const std::string text = [] {
    std::vector<std::string> pages = readPages(UNMARKIFY_CORPUS_DIR);
    if (pages.empty()) pages = readPages(UNMARKIFY_SOURCE_DIR "/examples");
    std::string all;
    all.reserve(kInputSize);
    while (!pages.empty() && all.size() < kInputSize) {
      for (const auto& page : pages) all += page;
    }
    all.resize(std::min(all.size(), kInputSize));
    return all;
  }();
  return text;
}

// The text that each pass receives inside the pipeline.
struct Stages {
  std::string prepared;  // before the comments and tags go
  std::string untagged;  // before the blank rules
  std::string ruled;     // before the entities are decoded
  std::string decoded;   // before the blanks are collapsed
};

const Stages& stages() {
  static const Stages s = [] {
    Stages out;
    out.prepared = input();
    unmarkify::markup::prepareText(out.prepared);
    out.untagged = out.prepared;
    unmarkify::markup::removeCommentsAndTags(out.untagged);
    out.ruled = out.untagged;
    unmarkify::markup::applyBlankRules(out.ruled);
    out.decoded = out.ruled;
    unmarkify::markup::decodeEntities(out.decoded);
    return out;
  }();
  return s;
}

void countBytes(benchmark::State& state, std::size_t size) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
  state.counters["MB"] = static_cast<double>(size) / (1 << 20);
}

// A pass that builds a new text.
template <typename Pass>
void runCopying(benchmark::State& state, const std::string& text, Pass pass) {
  for (auto _ : state) {
    std::string out = pass(text);
    benchmark::DoNotOptimize(out.data());
  }
  countBytes(state, text.size());
}

// A pass that changes its text in place: each round works on a fresh copy,
// made outside the timing, with a byte to spare for removeCommentsAndTags.
template <typename Pass>
void runInPlace(benchmark::State& state, const std::string& text, Pass pass) {
  for (auto _ : state) {
    state.PauseTiming();
    std::string work;
    work.reserve(text.size() + 1);
    work.assign(text);
    state.ResumeTiming();
    pass(work);
    benchmark::DoNotOptimize(work.data());
  }
  countBytes(state, text.size());
}

// The floor for any pass that returns a new text: a plain copy into fresh
// storage, whose first touch costs a page fault per page.
void BM_freshCopy(benchmark::State& state) {
  runCopying(state, input(), [](const std::string& t) { return std::string(t); });
}
void BM_stripMarkup(benchmark::State& state) {
  runCopying(state, input(), [](const std::string& t) { return unmarkify::markup::stripMarkup(t); });
}
// What unmarkify does by default on POSIX: the check, then the pipeline.
void BM_stripMarkupAutomatic(benchmark::State& state) {
  runCopying(state, input(), [](const std::string& t) {
    return unmarkify::markup::stripMarkup(t, unmarkify::text::isUtf8(t) ? unmarkify::encoding::Encoding::utf8 : unmarkify::encoding::Encoding::windows1252);
  });
}
void BM_isUtf8(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(unmarkify::text::isUtf8(input()));
  countBytes(state, input().size());
}
void BM_prepareText(benchmark::State& state) { runInPlace(state, input(), unmarkify::markup::prepareText); }
void BM_removeCommentsAndTags(benchmark::State& state) {
  runInPlace(state, stages().prepared, unmarkify::markup::removeCommentsAndTags);
}
void BM_applyBlankRules(benchmark::State& state) { runInPlace(state, stages().untagged, unmarkify::markup::applyBlankRules); }
void BM_decodeEntities(benchmark::State& state) {
  runInPlace(state, stages().ruled, [](std::string& t) { unmarkify::markup::decodeEntities(t); });
}
void BM_decodeEntitiesUtf8(benchmark::State& state) {
  runInPlace(state, stages().ruled, [](std::string& t) { unmarkify::markup::decodeEntities(t, unmarkify::encoding::Encoding::utf8); });
}
void BM_collapseBlanks(benchmark::State& state) { runInPlace(state, stages().decoded, unmarkify::markup::collapseBlanks); }

}  // namespace

BENCHMARK(BM_freshCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_stripMarkup)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_stripMarkupAutomatic)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_isUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_prepareText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_removeCommentsAndTags)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_applyBlankRules)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_decodeEntities)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_decodeEntitiesUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_collapseBlanks)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
