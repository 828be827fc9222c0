// The C interface: the C++ one behind unmarkify/unmarkify.h, every exception
// turned into its errno value and every failure leaving nothing allocated.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "library/error_of.hpp"
#include "library/length.hpp"
#include "unmarkify/unmarkify.h"
#include "unmarkify/unmarkify.hpp"

namespace {

// A failure: nothing handed over, the error returned.
int fail(int error, char** text, std::size_t* textSize) {
  if (text != nullptr) *text = nullptr;
  if (textSize != nullptr) *textSize = 0;
  return error;
}

// Calls strip on a copy of the input and hands the result over in storage
// from malloc, so that a C caller (or another language's runtime) frees it
// with free through unmarkify_free.
template <typename Strip>
int stripInto(const char* html, std::size_t size, char** text, std::size_t* textSize, Strip strip) {
  if (text == nullptr || textSize == nullptr || (html == nullptr && size != 0) ||
      size > unmarkify::kLargestPage) {
    return fail(EINVAL, text, textSize);
  }
  try {
    const std::string stripped = strip(size == 0 ? std::string() : std::string(html, size));
    char* copy = static_cast<char*>(std::malloc(stripped.size() + 1));
    if (copy == nullptr) return fail(ENOMEM, text, textSize);
    std::memcpy(copy, stripped.data(), stripped.size() + 1);
    *text = copy;
    *textSize = stripped.size();
    return 0;
  } catch (...) {
    return fail(unmarkify::errorOf(std::current_exception()), text, textSize);
  }
}

// A reader of pages (the visible text, the main content) in the encoding a
// label names; null or empty for the page's own.
int readInto(const char* html, std::size_t size, const char* encoding, char** text, std::size_t* textSize,
             std::string (*read)(std::string, std::string_view)) {
  const std::string label = encoding == nullptr ? std::string() : std::string(encoding);
  return stripInto(html, size, text, textSize, [&](std::string input) { return read(std::move(input), label); });
}

}  // namespace

extern "C" int unmarkify_strip_markup(const char* html, size_t size, int encoding, char** text,
                                      size_t* text_size) {
  const std::optional<unmarkify::References> chosen = unmarkify::referencesOf(encoding);
  if (!chosen) return fail(EINVAL, text, text_size);
  return stripInto(html, size, text, text_size,
                   [chosen](std::string input) { return unmarkify::stripMarkup(std::move(input), *chosen); });
}

extern "C" int unmarkify_visible_text(const char* html, size_t size, char** text, size_t* text_size) {
  return unmarkify_visible_text_with_encoding(html, size, nullptr, text, text_size);
}

extern "C" int unmarkify_visible_text_with_encoding(const char* html, size_t size, const char* encoding, char** text,
                                                    size_t* text_size) {
  return readInto(html, size, encoding, text, text_size, unmarkify::visibleText);
}

extern "C" int unmarkify_main_text(const char* html, size_t size, char** text, size_t* text_size) {
  return unmarkify_main_text_with_encoding(html, size, nullptr, text, text_size);
}

extern "C" int unmarkify_main_text_with_encoding(const char* html, size_t size, const char* encoding, char** text,
                                                 size_t* text_size) {
  return readInto(html, size, encoding, text, text_size, unmarkify::mainText);
}

extern "C" int unmarkify_strip_tags(const char* html, size_t size, char** text, size_t* text_size) {
  return stripInto(html, size, text, text_size,
                   [](std::string input) { return unmarkify::stripTags(std::move(input)); });
}

extern "C" void unmarkify_free(char* text) { std::free(text); }
