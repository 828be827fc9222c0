// Each page in examples/ strips to the bytes of its NAME.txt beside it, the
// name the program gives its output, in the encoding that unmarkify picks on
// POSIX by default: UTF-8 for a page that is UTF-8 throughout, else
// Windows-1252.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "markup/markup.hpp"
#include "tests/oracle/oracle.hpp"
#include "tests/oracle/support.hpp"
#include "text/numbers.hpp"
#include "text/utf8.hpp"

namespace {

std::string readAll(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(MarkupExamples, EachPageStripsToItsText) {
  unmarkify::text::initFloatingPoint();
  const std::filesystem::path folder = UNMARKIFY_SOURCE_DIR "/examples";
  int pages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::filesystem::path page = entry.path();
    // The folders hold examples of the library in use, not pages.
    if (entry.is_directory() || page.extension() == ".txt") continue;
    SCOPED_TRACE(page.filename().string());
    std::filesystem::path expectedPath = page;
    expectedPath += ".txt";
    ASSERT_TRUE(std::filesystem::exists(expectedPath)) << "no expected text beside the page";
    const std::string input = readAll(page);
    const std::string expected = readAll(expectedPath);
    const auto encoding = unmarkify::text::isUtf8(input) ? unmarkify::encoding::Encoding::utf8 : unmarkify::encoding::Encoding::windows1252;
    EXPECT_EQ(oracle::escaped(unmarkify::markup::stripMarkup(input, encoding)), oracle::escaped(expected));
    EXPECT_EQ(oracle::escaped(oracle::stripMarkup(input, encoding)), oracle::escaped(expected));
    ++pages;
  }
  EXPECT_GE(pages, 4);
}

}  // namespace
