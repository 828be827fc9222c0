// unmarkify: the full markup stripper; the content is handed over and
// stripped in its own storage.
#include <utility>

#include "frontend/driver.hpp"
#include "frontend/platform.hpp"
#include "unmarkify/unmarkify.hpp"

namespace {

// What the references become, or how a page is read for its visible text, is
// the platform's choice; the library reads the content for the automatic
// one, as it does for every caller.
std::string strip(std::string& content) {
  if (frontend::textOutput() == frontend::Output::visible) {
    return unmarkify::visibleText(std::move(content), frontend::pageEncoding());
  }
  if (frontend::textOutput() == frontend::Output::main) {
    return unmarkify::mainText(std::move(content), frontend::pageEncoding());
  }
  return unmarkify::stripMarkup(std::move(content), frontend::references());
}

}  // namespace

int main(int argc, char** argv) {
  frontend::startUp(argc, argv, frontend::Program::unmarkify, strip);
  return frontend::runBatch(strip);
}
