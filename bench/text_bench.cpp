// Throughput of the whole-text primitives on 64 MB of HTML, beside a plain
// memcpy of the same size. The HTML is the corpus of real pages repeated, or
// generated markup when the corpus is not there.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "plain/plain.hpp"
#include "frontend/strings.hpp"

namespace {

constexpr std::size_t kInputSize = std::size_t{64} << 20;

std::string generatedMarkup() {
  return "<html><head><title>Generated page</title><style>p { margin: 0 }</style></head>\n"
         "<body><div class=\"main\"><h1>A heading</h1>\n"
         "<p>Some text with <a href=\"https://example.com/page?x=1&amp;y=2\">a link</a>, "
         "<b>bold</b> and <i>italic</i> words &mdash; and an entity or two&nbsp;here.</p>\n"
         "<!-- a comment > with a bracket -->\n"
         "<ul><li>one</li><li>two</li><li>three</li></ul></div></body></html>\n";
}

// The corpus pages, one after the other, repeated up to the input size.
const std::string& html() {
  static const std::string input = [] {
    std::string pages;
    const std::filesystem::path corpus = UNMARKIFY_CORPUS_DIR;
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(corpus, error)) {
      if (entry.path().extension() == ".html" || entry.path().extension() == ".htm") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      std::ifstream in(file, std::ios::binary);
      pages.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (pages.empty()) pages = generatedMarkup();
    std::string result;
    result.reserve(kInputSize);
    while (result.size() < kInputSize) result.append(pages, 0, std::min(pages.size(), kInputSize - result.size()));
    return result;
  }();
  return input;
}

void BM_Memcpy(benchmark::State& state) {
  const std::string& input = html();
  std::string output(input.size(), '\0');
  for (auto _ : state) {
    std::memcpy(output.data(), input.data(), input.size());
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

// The same copy into storage taken fresh each time, as every operation that
// builds a new text pays for it (first-touch page faults included).
void BM_MemcpyFresh(benchmark::State& state) {
  const std::string& input = html();
  for (auto _ : state) {
    std::string output;
    output.reserve(input.size());
    output.append(input);
    benchmark::DoNotOptimize(output.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

// An in-place edit of a fresh copy of the HTML each time; the copy is not timed.
template <typename Edit>
void editCopies(benchmark::State& state, Edit edit) {
  const std::string& input = html();
  std::string work;
  for (auto _ : state) {
    state.PauseTiming();
    work = input;
    state.ResumeTiming();
    edit(work);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void BM_RemoveSpansInPlace(benchmark::State& state) {
  editCopies(state, [](std::string& work) { unmarkify::plain::removeSpansInPlace(work, '<', '>'); });
}

// A pattern that starts with the most frequent markup byte and never occurs:
// every "<" of the text is a candidate that fails.
void BM_FindTextAbsent(benchmark::State& state) {
  const std::string& input = html();
  const std::string pattern = "<unmarkify-absent>";
  for (auto _ : state) benchmark::DoNotOptimize(frontend::findText(1, input, pattern));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

// The rightmost occurrence of a byte that is not there: the backward scan over
// the whole text.
void BM_FindTextBackward(benchmark::State& state) {
  const std::string& input = html();
  const std::string pattern = "\x01";
  for (auto _ : state) benchmark::DoNotOptimize(frontend::findText(-1, input, pattern));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void replaceAllOnCopies(benchmark::State& state, const std::string& pattern,
                        const std::string& replacement) {
  editCopies(state, [&](std::string& work) { frontend::replaceAll(pattern, replacement, work); });
}

// A line break before every tag: a growing replacement with many occurrences.
void BM_ReplaceAllTags(benchmark::State& state) { replaceAllOnCopies(state, "<", "\r\n<"); }

// A multi-byte pattern with few occurrences, as the pipeline's tag replacements.
void BM_ReplaceAllRare(benchmark::State& state) { replaceAllOnCopies(state, "</p>", "</p>\r\n"); }

}  // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyFresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveSpansInPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindTextAbsent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindTextBackward)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAllTags)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAllRare)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
