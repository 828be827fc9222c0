// unmarkify: the full markup stripper; the content is handed over and
// stripped in its own storage.
#include <utility>

#include "frontend/driver.hpp"
#include "frontend/platform.hpp"
#include "markup/markup.hpp"
#include "text/utf8.hpp"

namespace {

// What the references of this content become: the platform's choice, or in
// automatic mode UTF-8 for content that is UTF-8 throughout (plain ASCII
// included) and Windows-1252 bytes otherwise, so that a legacy page stays in
// its one encoding.
markup::Encoding encodingFor(const std::string& content) {
  switch (frontend::textEncoding()) {
    case frontend::Encoding::utf8:
      return markup::Encoding::utf8;
    case frontend::Encoding::windows1252:
      return markup::Encoding::windows1252;
    case frontend::Encoding::automatic:
      break;
  }
  return text::isUtf8(content) ? markup::Encoding::utf8 : markup::Encoding::windows1252;
}

std::string strip(std::string& content) {
  const markup::Encoding encoding = encodingFor(content);
  return markup::stripMarkup(std::move(content), encoding);
}

}  // namespace

int main(int argc, char** argv) {
  frontend::startUp(argc, argv, frontend::Program::unmarkify, strip);
  return frontend::runBatch(strip);
}
