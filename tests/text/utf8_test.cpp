// UTF-8 well-formedness and the encoding of one code point.
#include "text/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

struct Case {
  const char* what;
  std::string bytes;
  bool valid;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"empty", "", true},
      {"ASCII with NUL and DEL", "a\0b\x7F"s, true},
      {"U+0080 and U+07FF", "\xC2\x80\xDF\xBF", true},
      {"U+0800 and U+FFFF", "\xE0\xA0\x80\xEF\xBF\xBF", true},
      {"U+D7FF and U+E000 beside the surrogates", "\xED\x9F\xBF\xEE\x80\x80", true},
      {"U+10000 and U+10FFFF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", true},
      {"overlong NUL", "\xC0\x80", false},
      {"overlong 2 bytes", "\xC1\xBF", false},
      {"overlong 3 bytes", "\xE0\x9F\xBF", false},
      {"overlong 4 bytes", "\xF0\x8F\xBF\xBF", false},
      {"surrogate U+D800", "\xED\xA0\x80", false},
      {"surrogate U+DFFF", "\xED\xBF\xBF", false},
      {"U+110000", "\xF4\x90\x80\x80", false},
      {"lead F5", "\xF5\x80\x80\x80", false},
      {"byte FF", "\xFF", false},
      {"lone continuation byte", "a\x80", false},
      {"ASCII where a continuation belongs", "\xC3(", false},
      {"2-byte sequence cut at the end", "abc\xC3", false},
      {"3-byte sequence cut at the end", "abc\xE2\x82", false},
      {"4-byte sequence cut at the end", "abc\xF0\x9F\x98", false},
      {"4-byte sequence cut after its lead", "abc\xF0", false},
      {"a fifth continuation byte", "\xF0\x9F\x98\x80\x80", false},
  };
  return all;
}

// Each case after 0 to 40 ASCII bytes and before 0 to 20 more, so that it
// meets the word-at-a-time skip at every offset, and the end of the text when
// nothing follows it. ASCII around a sequence never changes the verdict.
TEST(Utf8, WellFormednessAtEveryOffset) {
  for (const Case& c : cases()) {
    for (std::size_t before = 0; before <= 40; ++before) {
      for (std::size_t after = 0; after <= 20; ++after) {
        const std::string text = std::string(before, 'x') + c.bytes + std::string(after, 'y');
        EXPECT_EQ(unmarkify::text::isUtf8(text), c.valid) << c.what << ", " << before << " before, " << after << " after";
      }
    }
  }
}

// The code point of a sequence of the length its lead byte announces, read
// from the payload bits alone; the lead byte must be 0xC0 or above.
char32_t payload(const std::string& bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  char32_t code = lead & (0x7F >> bytes.size());
  for (std::size_t i = 1; i < bytes.size(); ++i) code = code << 6 | (static_cast<unsigned char>(bytes[i]) & 0x3F);
  return code;
}

// Every lead byte with every second byte (and third, for 3-byte leads),
// judged by the definition: a sequence is well formed exactly when its bytes
// are the shortest encoding of a code point that is no surrogate and at most
// U+10FFFF, which is what utf8Of writes for it.
TEST(Utf8, EverySequenceOfTwoOrThreeBytesAgreesWithTheDefinition) {
  for (int lead = 0xC0; lead <= 0xFF; ++lead) {
    const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 5;
    for (int second = 0; second < 256; ++second) {
      for (int third = (length == 2 ? 0x80 : 0); third < (length == 2 ? 0x81 : 256); ++third) {
        std::string bytes{static_cast<char>(lead), static_cast<char>(second)};
        if (length > 2) bytes += static_cast<char>(third);
        while (bytes.size() < length) bytes += '\x80';
        bool valid = true;
        for (std::size_t i = 1; i < length; ++i) valid = valid && (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80;
        const char32_t code = payload(bytes);
        valid = valid && length <= 4 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF) && unmarkify::text::utf8Of(code) == bytes;
        ASSERT_EQ(unmarkify::text::isUtf8(bytes), valid) << std::hex << lead << " " << second << " " << third;
      }
    }
  }
}

TEST(Utf8, Utf8OfEncodesAScalarValueAndReplacesTheRest) {
  EXPECT_EQ(unmarkify::text::utf8Of(0), "\0"s);
  EXPECT_EQ(unmarkify::text::utf8Of(0x41), "A");
  EXPECT_EQ(unmarkify::text::utf8Of(0x7F), "\x7F");
  EXPECT_EQ(unmarkify::text::utf8Of(0x80), "\xC2\x80");
  EXPECT_EQ(unmarkify::text::utf8Of(0x7FF), "\xDF\xBF");
  EXPECT_EQ(unmarkify::text::utf8Of(0x800), "\xE0\xA0\x80");
  EXPECT_EQ(unmarkify::text::utf8Of(0x20AC), "\xE2\x82\xAC");
  EXPECT_EQ(unmarkify::text::utf8Of(0xFFFF), "\xEF\xBF\xBF");
  EXPECT_EQ(unmarkify::text::utf8Of(0x10000), "\xF0\x90\x80\x80");
  EXPECT_EQ(unmarkify::text::utf8Of(0x10FFFF), "\xF4\x8F\xBF\xBF");
  for (const char32_t replaced : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
    EXPECT_EQ(unmarkify::text::utf8Of(replaced), "\xEF\xBF\xBD") << std::hex << static_cast<unsigned>(replaced);
  }
}

}  // namespace
