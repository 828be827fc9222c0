// unmarkify: the full markup stripper; the content is handed over and
// stripped in its own storage.
#include <utility>

#include "frontend/driver.hpp"
#include "frontend/platform.hpp"
#include "unmarkify/unmarkify.hpp"

namespace {

// What the references become: the platform's choice; the library reads the
// content for the automatic one, as it does for every caller.
unmarkify::Encoding encoding() {
  switch (frontend::textEncoding()) {
    case frontend::Encoding::utf8:
      return unmarkify::Encoding::utf8;
    case frontend::Encoding::windows1252:
      return unmarkify::Encoding::windows1252;
    case frontend::Encoding::automatic:
      break;
  }
  return unmarkify::Encoding::automatic;
}

std::string strip(std::string& content) { return unmarkify::stripMarkup(std::move(content), encoding()); }

}  // namespace

int main(int argc, char** argv) {
  frontend::startUp(argc, argv, frontend::Program::unmarkify, strip);
  return frontend::runBatch(strip);
}
