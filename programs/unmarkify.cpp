// unmarkify: the full markup stripper; the content is handed over and
// stripped in its own storage.
#include <utility>

#include "frontend/driver.hpp"
#include "frontend/platform.hpp"
#include "markup/markup.hpp"

namespace {
std::string strip(std::string& content) { return markup::stripMarkup(std::move(content)); }
}  // namespace

int main(int argc, char** argv) {
  frontend::startUp(argc, argv);
  return frontend::runBatch(strip);
}
