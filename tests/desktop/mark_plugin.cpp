// A stand-in for the window plugin that leaves a mark when it is loaded: it
// creates the file named by UNMARKIFY_TEST_MARK. It has no window functions,
// so a program that loads it falls back to the terminal all the same; only
// the mark tells whether it was loaded.
#include <cstdio>
#include <cstdlib>

namespace {

[[gnu::constructor]] void leaveMark() {
  const char* const mark = std::getenv("UNMARKIFY_TEST_MARK");
  if (mark == nullptr) return;
  if (std::FILE* const file = std::fopen(mark, "w")) std::fclose(file);
}

}  // namespace
