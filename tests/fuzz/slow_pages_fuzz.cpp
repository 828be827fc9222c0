// Pages that take longer than their size allows: the visible text of any
// bytes, read as the browser reads it, costs at most kStepsPerByte steps a
// byte and kStepsPerPage a page (visible/steps.hpp), counted by the tree
// construction and the rendered text as they look through the stack of open
// elements, the list of active formatting elements, the pending table text
// and the children of nodes. A loop that goes quadratic on some page passes
// that bound on a page of a few thousand elements, which is why this target
// takes pages of up to kMaxSlowPage bytes (its seeds are the shapes of
// bench/make_inputs.py that once were slow).
#include "content/content.hpp"
#include "fuzz.hpp"
#include "visible/steps.hpp"
#include "visible/rendered_text.hpp"
#include "visible/visible.hpp"

namespace {

constexpr std::size_t kMaxSlowPage = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string page(reinterpret_cast<const char*>(data), std::min(size, kMaxSlowPage));
  const std::uint64_t bound = unmarkify::visible::kStepsPerByte * page.size() + unmarkify::visible::kStepsPerPage;
  for (const unmarkify::visible::Reading reading : {unmarkify::visible::Reading::streamed, unmarkify::visible::Reading::whole}) {
    unmarkify::visible::Steps steps;
    try {
      unmarkify::visible::renderedText(page, reading, steps);
    } catch (const unmarkify::visible::WrittenTextMoved&) {
    }
    if (steps.count > bound) {
      fuzz::fail(("the page costs " + std::to_string(steps.count) + " steps, over " + std::to_string(bound)).c_str(),
                 page);
    }
  }
  // The main content reads the tree built whole, and then walks it a
  // bounded number of times.
  unmarkify::visible::Steps steps;
  unmarkify::content::renderedMainText(page, steps);
  if (steps.count > 2 * bound) {
    fuzz::fail(("the main content costs " + std::to_string(steps.count) + " steps, over " + std::to_string(2 * bound)).c_str(),
               page);
  }
  return 0;
}
