// The work of reading a page, counted. Every loop of the tree construction
// and the rendered text that looks through the stack of open elements, the
// list of active formatting elements, the pending table text, the children
// of a node or a run of text adds the entries it visits; the tokenizer adds
// a step a token and a step a character reference. A page of n bytes costs at most
// kStepsPerByte * n + kStepsPerPage steps: the slow-page fuzz target holds
// every page to that, so a loop that goes quadratic on some page fails it.
#pragma once

#include <cstdint>

namespace unmarkify::visible {

struct Steps {
  std::uint64_t count = 0;
  void add(std::uint64_t steps = 1) { count += steps; }
};

// The bound: a constant per byte and per page. A byte costs a handful of
// steps where it opens an element (pushed, reconstructed, popped, walked by
// the rendered text), and the list of active formatting elements may make
// up to kMostFormattingEntries copies for one character token.
inline constexpr std::uint64_t kStepsPerByte = 16;
inline constexpr std::uint64_t kStepsPerPage = 4096;

}  // namespace unmarkify::visible
