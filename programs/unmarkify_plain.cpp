// unmarkify-plain: the plain tag stripper; the content is stripped in place
// and written as it stands.
#include <utility>

#include "frontend/driver.hpp"
#include "frontend/platform.hpp"
#include "unmarkify/unmarkify.hpp"

namespace {
std::string strip(std::string& content) { return unmarkify::stripTags(std::move(content)); }
}  // namespace

int main(int argc, char** argv) {
  frontend::startUp(argc, argv, frontend::Program::unmarkifyPlain, strip);
  return frontend::runBatch(strip);
}
