// unmarkify: the full markup stripper.
#include "frontend/driver.hpp"
#include "frontend/platform.hpp"
#include "markup/markup.hpp"

namespace {
std::string strip(std::string& content) { return markup::stripMarkup(content); }
}  // namespace

int main(int argc, char** argv) {
  frontend::startUp(argc, argv, frontend::Program::unmarkify, strip);
  return frontend::runBatch(strip);
}
