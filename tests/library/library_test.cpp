// The library's C++ and C interfaces: what each encoding writes, the
// automatic choice, the storage handed over, the C interface's errors and a
// failed allocation.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "library/error_of.hpp"
#include "unmarkify/unmarkify.h"
#include "unmarkify/unmarkify.hpp"

namespace {
// While set below the largest size, allocations of this size and more fail,
// as when the memory runs out, once largeAllowed of them have been had.
std::size_t failFrom = std::numeric_limits<std::size_t>::max();
int largeAllowed = 0;

void failLargeAllocations(int allowed) {
  failFrom = std::size_t{1} << 20;
  largeAllowed = allowed;
}
void allowEveryAllocation() { failFrom = std::numeric_limits<std::size_t>::max(); }
}  // namespace

void* operator new(std::size_t size) {
  if (size < failFrom || largeAllowed-- > 0) {
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  }
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

using unmarkify::References;

struct Case {
  const char* what;
  std::string html;
  References references;
  int cEncoding;
  std::string expected;
};

// "&eacute;" is the byte E9 in Windows-1252 and C3 A9 in UTF-8; automatic
// takes the reading a page declares (UTF-8 for UTF-8, Windows-1252 for any
// other encoding), else UTF-8 for ASCII and UTF-8 pages and Windows-1252 for
// a page holding any other byte, so that the page stays in one encoding.
const Case kCases[] = {
    {"utf-8", "<p>caf&eacute;</p>", References::utf8, UNMARKIFY_UTF8, "caf\xC3\xA9"},
    {"windows-1252", "<p>caf&eacute;</p>", References::windows1252, UNMARKIFY_WINDOWS_1252, "caf\xE9"},
    {"auto, ASCII", "<p>caf&eacute;</p>", References::automatic, UNMARKIFY_AUTO, "caf\xC3\xA9"},
    {"auto, UTF-8", "<p>\xC3\xA9t\xC3\xA9 &eacute;</p>", References::automatic, UNMARKIFY_AUTO,
     "\xC3\xA9t\xC3\xA9 \xC3\xA9"},
    {"auto, Windows-1252", "<p>\xE9t\xE9 &eacute;</p>", References::automatic, UNMARKIFY_AUTO, "\xE9t\xE9 \xE9"},
    {"auto, declared UTF-8 with a stray byte", "<meta charset=UTF-8><p>\xE9t\xE9 &eacute;</p>", References::automatic,
     UNMARKIFY_AUTO, "\xE9t\xE9 \xC3\xA9"},
    {"auto, a UTF-8 byte order mark", "\xEF\xBB\xBF\xE9 &eacute;", References::automatic, UNMARKIFY_AUTO,
     "\xEF\xBB\xBF\xE9 \xC3\xA9"},
    {"auto, declared koi8-r", "<meta http-equiv=content-type content='text/html; charset=koi8-r'><p>caf&eacute;",
     References::automatic, UNMARKIFY_AUTO, "caf\xE9"},
    {"auto, declared only in a comment", "<!-- <meta charset=koi8-r> --><p>caf&eacute;", References::automatic,
     UNMARKIFY_AUTO, "caf\xC3\xA9"},
    {"head and comment", "<head><title>T</title></head><!-- x --><b>Fish</b> &amp;  chips", References::automatic,
     UNMARKIFY_AUTO, "Fish & chips"},
    {"NUL bytes", std::string("a\0<b>b", 6), References::automatic, UNMARKIFY_AUTO, std::string("a b", 3)},
    {"empty", "", References::automatic, UNMARKIFY_AUTO, ""},
};

TEST(LibraryTest, StripMarkupWritesEachEncoding) {
  for (const Case& c : kCases) {
    EXPECT_EQ(unmarkify::stripMarkup(c.html, c.references), c.expected) << c.what;
    char* text = nullptr;
    std::size_t size = 1;
    ASSERT_EQ(unmarkify_strip_markup(c.html.data(), c.html.size(), c.cEncoding, &text, &size), 0) << c.what;
    ASSERT_NE(text, nullptr) << c.what;
    EXPECT_EQ(std::string(text, size), c.expected) << c.what;
    EXPECT_EQ(text[size], '\0') << c.what;
    unmarkify_free(text);
  }
  EXPECT_EQ(unmarkify::stripMarkup("&eacute;"), "\xC3\xA9") << "automatic by default";
}

// The names and constants of the three ways, in any letter case, and
// nothing for any other; the names before 1.4 give the same.
TEST(LibraryTest, ReferencesNamedByTextOrConstant) {
  const std::pair<std::string_view, std::optional<References>> names[] = {
      {"auto", References::automatic}, {"UTF-8", References::utf8},   {"Windows-1252", References::windows1252},
      {"utf8", std::nullopt},          {"latin1", std::nullopt},       {"", std::nullopt},
  };
  for (const auto& [name, expected] : names) {
    EXPECT_EQ(unmarkify::referencesOf(name), expected) << name;
    EXPECT_EQ(unmarkify::encodingOf(name), expected) << name;
  }
  const std::pair<int, std::optional<References>> constants[] = {
      {UNMARKIFY_AUTO, References::automatic}, {UNMARKIFY_UTF8, References::utf8},
      {UNMARKIFY_WINDOWS_1252, References::windows1252}, {-1, std::nullopt}, {3, std::nullopt},
  };
  for (const auto& [constant, expected] : constants) {
    EXPECT_EQ(unmarkify::referencesOf(constant), expected) << constant;
    EXPECT_EQ(unmarkify::encodingOf(constant), expected) << constant;
  }
  EXPECT_EQ(unmarkify::stripMarkup("&eacute;", unmarkify::Encoding::windows1252), "\xE9");
}

TEST(LibraryTest, StripTagsRemovesSpansOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"<b>bold</b> &amp; <i>x", "bold &amp; x"},
      {"a > b <unclosed", "a > b "},
      {std::string("\0<>\0", 4), std::string("\0\0", 2)},
      {"", ""},
  };
  for (const auto& [html, expected] : cases) {
    EXPECT_EQ(unmarkify::stripTags(html), expected) << html;
    char* text = nullptr;
    std::size_t size = 0;
    ASSERT_EQ(unmarkify_strip_tags(html.data(), html.size(), &text, &size), 0);
    EXPECT_EQ(std::string(text, size), expected) << html;
    unmarkify_free(text);
  }
}

TEST(LibraryTest, StripTagsWorksInTheStorageMovedIn) {
  std::string page(1000, 'x');
  page += "<tag>";
  const char* storage = page.data();
  const std::string text = unmarkify::stripTags(std::move(page));
  EXPECT_EQ(text, std::string(1000, 'x'));
  EXPECT_EQ(text.data(), storage);
}

// The visible text through both interfaces: the C one gives the C++ one's
// bytes, with the same refusals.
TEST(LibraryTest, VisibleTextThroughBothInterfaces) {
  const std::string page = "<ul><li>caf\xE9<li>two</ul><p>para</p>";
  const std::string expected = "caf\xC3\xA9\ntwo\n\npara\n";
  EXPECT_EQ(unmarkify::visibleText(page), expected);
  EXPECT_EQ(unmarkify::visibleText(page, unmarkify::References::utf8), "caf\xEF\xBF\xBD\ntwo\n\npara\n");
  char* text = nullptr;
  std::size_t size = 0;
  ASSERT_EQ(unmarkify_visible_text(page.data(), page.size(), &text, &size), 0);
  EXPECT_EQ(std::string(text, size), expected);
  EXPECT_EQ(text[size], '\0');
  unmarkify_free(text);
  EXPECT_EQ(unmarkify_visible_text(nullptr, 1, &text, &size), EINVAL);
  EXPECT_EQ(static_cast<void*>(text), nullptr);
}

// An encoding named by label: any of the Encoding standard's, over what the
// page declares; null or empty for the page's own; anything else refused.
TEST(LibraryTest, VisibleTextInTheEncodingNamed) {
  const std::string page = "<meta charset=koi8-r><p>\xF0\xD2\xC9\xD7\xC5\xD4";
  const std::string declared = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n";
  const std::string named = "\xD1\x80\xD0\xA2\xD0\x99\xD0\xA7\xD0\x95\xD0\xA4\n";  // as windows-1251
  EXPECT_EQ(unmarkify::visibleText(page, ""), declared);
  EXPECT_EQ(unmarkify::visibleText(page, " CP1251 "), named);
  EXPECT_THROW(unmarkify::visibleText(page, "cp1251x"), std::invalid_argument);
  // The labels visibleText takes, and the encodings they name.
  EXPECT_EQ(unmarkify::encodingForLabel(" CP1251 "), "windows-1251");
  EXPECT_EQ(unmarkify::encodingForLabel("Windows-31J"), "shift_jis");
  EXPECT_EQ(unmarkify::encodingForLabel("latin1"), "windows-1252");
  EXPECT_EQ(unmarkify::encodingForLabel("cp1251x"), std::nullopt);
  EXPECT_EQ(unmarkify::encodingForLabel(""), std::nullopt);
  const struct {
    const char* label;
    int status;
    std::string text;
  } rows[] = {{nullptr, 0, declared}, {"", 0, declared}, {"x-cp1251", 0, named}, {"latin9", EINVAL, ""}};
  for (const auto& row : rows) {
    char* text = reinterpret_cast<char*>(1);
    std::size_t size = 1;
    ASSERT_EQ(unmarkify_visible_text_with_encoding(page.data(), page.size(), row.label, &text, &size), row.status);
    EXPECT_EQ(text == nullptr ? std::string() : std::string(text, size), row.text);
    unmarkify_free(text);
  }
}

// The main content through both interfaces, with and without a label.
TEST(LibraryTest, MainTextThroughBothInterfaces) {
  const std::string page = "<meta charset=koi8-r><nav><a href=/>Home</a> <a href=/a>Map</a></nav><p>\xF0\xD2\xC9\xD7\xC5\xD4";
  const std::string declared = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n";
  const std::string named = "\xD1\x80\xD0\xA2\xD0\x99\xD0\xA7\xD0\x95\xD0\xA4\n";  // as windows-1251
  EXPECT_EQ(unmarkify::mainText(page), declared);
  EXPECT_EQ(unmarkify::mainText(page, "cp1251"), named);
  EXPECT_THROW(unmarkify::mainText(page, "cp1251x"), std::invalid_argument);
  char* text = nullptr;
  std::size_t size = 0;
  ASSERT_EQ(unmarkify_main_text(page.data(), page.size(), &text, &size), 0);
  EXPECT_EQ(std::string(text, size), declared);
  unmarkify_free(text);
  ASSERT_EQ(unmarkify_main_text_with_encoding(page.data(), page.size(), "cp1251", &text, &size), 0);
  EXPECT_EQ(std::string(text, size), named);
  unmarkify_free(text);
  EXPECT_EQ(unmarkify_main_text_with_encoding(page.data(), page.size(), "latin9", &text, &size), EINVAL);
  EXPECT_EQ(static_cast<void*>(text), nullptr);
  EXPECT_EQ(unmarkify_main_text(nullptr, 1, &text, &size), EINVAL);
}

TEST(LibraryTest, CInterfaceRefusesWhatItCannotTake) {
  const char page[] = "<p>x</p>";
  char* text = nullptr;
  std::size_t size = 0;
  const auto expectRefused = [&](int status, const char* what) {
    EXPECT_EQ(status, EINVAL) << what;
    EXPECT_EQ(static_cast<void*>(text), nullptr) << what;
    EXPECT_EQ(size, 0u) << what;
    text = reinterpret_cast<char*>(1);
    size = 1;
  };
  text = reinterpret_cast<char*>(1);
  size = 1;
  expectRefused(unmarkify_strip_markup(page, 8, 3, &text, &size), "encoding 3");
  expectRefused(unmarkify_strip_markup(page, 8, -1, &text, &size), "encoding -1");
  expectRefused(unmarkify_strip_markup(nullptr, 1, UNMARKIFY_AUTO, &text, &size), "no html");
  expectRefused(unmarkify_strip_tags(nullptr, 1, &text, &size), "no html");
  EXPECT_EQ(unmarkify_strip_markup(page, 8, UNMARKIFY_AUTO, nullptr, &size), EINVAL);
  EXPECT_EQ(size, 0u);
  text = reinterpret_cast<char*>(1);
  EXPECT_EQ(unmarkify_strip_tags(page, 8, &text, nullptr), EINVAL);
  EXPECT_EQ(static_cast<void*>(text), nullptr);
  if constexpr (sizeof(std::size_t) > 4) {
    // Refused from its size alone: the bytes past the page are never read.
    const std::size_t tooLarge = std::size_t{1} << 31;
    size = 1;
    expectRefused(unmarkify_strip_markup(page, tooLarge, UNMARKIFY_AUTO, &text, &size), "2 GiB");
    expectRefused(unmarkify_strip_tags(page, tooLarge, &text, &size), "2 GiB");
  }
  // No page at all is the empty page.
  ASSERT_EQ(unmarkify_strip_tags(nullptr, 0, &text, &size), 0);
  EXPECT_EQ(size, 0u);
  EXPECT_STREQ(text, "");
  unmarkify_free(text);
  unmarkify_free(nullptr);
}

// A page of 4 MiB whose references' UTF-8 is longer than they are, so that
// the engine needs new storage for the text.
std::string largePage() {
  std::string page;
  while (page.size() < (std::size_t{4} << 20)) page += "<p>&nGt; &Backslash;</p>\n";
  return page;
}

// The C interface's copy of the page cannot be had: ENOMEM, nothing handed over.
TEST(LibraryTest, CInterfaceSaysEnomemWhenItCannotCopyThePage) {
  const std::string page = largePage();
  char* text = reinterpret_cast<char*>(1);
  std::size_t size = 1;
  failLargeAllocations(0);
  const int markupStatus = unmarkify_strip_markup(page.data(), page.size(), UNMARKIFY_AUTO, &text, &size);
  const int tagsStatus = unmarkify_strip_tags(page.data(), page.size(), &text, &size);
  allowEveryAllocation();
  EXPECT_EQ(markupStatus, ENOMEM);
  EXPECT_EQ(tagsStatus, ENOMEM);
  EXPECT_EQ(static_cast<void*>(text), nullptr);
  EXPECT_EQ(size, 0u);
}

// A page of distinct numeric references, each one of its own: the
// Windows-1252 reading files every "&" in an index that takes storage of its
// own (the UTF-8 reading works in the page's storage and needs none).
std::string indexedPage() {
  std::string page = "<p>";
  for (int number = 0; page.size() < (std::size_t{4} << 20); ++number) {
    page += "&#" + std::to_string(1000000 + number).substr(1) + ";";
  }
  return page;
}

// The engine's own storage cannot be had: std::bad_alloc from the C++
// interface and ENOMEM from the C one (whose copy of the page is had), never
// an empty text that looks like a result.
TEST(LibraryTest, FailedAllocationInTheEngineIsNoResult) {
  std::string page = indexedPage();
  const std::string same = page;
  bool thrown = false;
  failLargeAllocations(0);
  try {
    unmarkify::stripMarkup(std::move(page), unmarkify::Encoding::windows1252);
  } catch (const std::bad_alloc&) {
    thrown = true;
  }
  allowEveryAllocation();
  EXPECT_TRUE(thrown);

  char* text = reinterpret_cast<char*>(1);
  std::size_t size = 1;
  failLargeAllocations(1);
  const int status = unmarkify_strip_markup(same.data(), same.size(), UNMARKIFY_WINDOWS_1252, &text, &size);
  allowEveryAllocation();
  EXPECT_EQ(status, ENOMEM);
  EXPECT_EQ(static_cast<void*>(text), nullptr);
  EXPECT_EQ(size, 0u);
}

// No exception leaves the C interface: each maps to an errno value its
// header lists, any other to ENOTRECOVERABLE, none to success.
TEST(LibraryTest, EveryExceptionHasItsErrnoValue) {
  const auto errorOf = [](auto exception) { return unmarkify::errorOf(std::make_exception_ptr(exception)); };
  EXPECT_EQ(errorOf(std::bad_alloc()), ENOMEM);
  EXPECT_EQ(errorOf(std::length_error("too long")), ENOMEM);
  EXPECT_EQ(errorOf(std::invalid_argument("unknown encoding")), EINVAL);
  EXPECT_EQ(errorOf(std::out_of_range("index")), ENOTRECOVERABLE);
  EXPECT_EQ(errorOf(std::runtime_error("fault")), ENOTRECOVERABLE);
  EXPECT_EQ(errorOf(42), ENOTRECOVERABLE);
}

}  // namespace
