// The encodings: what a label names, the decoders' edge cases, the
// Windows-1252 reading that the stripper and the table share, and which
// encoding a page is read in.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "encoding/encoding.hpp"
#include "encoding/labels.hpp"
#include "encoding/sniff.hpp"
#include "tests/oracle/support.hpp"
#include "text/utf8.hpp"
#include "text/windows1252.hpp"
#include "visible/visible.hpp"

namespace {

using unmarkify::encoding::Encoding;
using unmarkify::encoding::Source;

// Checks how a page's bytes become UTF-8 text, one stage at a time: a label is looked up, a
// decoder reads bytes, sniffing picks the encoding, and visibleText() joins the stages. Most tests
// walk a table of rows, each with an input and its exact result. Encodings are mostly compared by
// name and inputs printed escaped, so that a failing row can be recognised from its message. The
// rows are independent, and their order matters only to the reader.
TEST(EncodingLabels, EveryLabelNamesItsEncodingInAnyCase) {
  for (const unmarkify::encoding::Label& label : unmarkify::encoding::kLabels) {
    std::string upper(label.text);
    // Raises a to z only, 'g' (0x67) to 'G' (0x47); digits and punctuation stay as they are.
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
    EXPECT_EQ(unmarkify::encoding::encodingForLabel(label.text), label.encoding) << label.text;
    // Space, tab, line feed and form feed around a label are ignored.
    EXPECT_EQ(unmarkify::encoding::encodingForLabel(" \t" + upper + "\n\f"), label.encoding) << upper;
  }
  // Pins the table's size: the loop above would pass just as well with a label lost.
  EXPECT_EQ(unmarkify::encoding::kLabels.size(), 227u);
}

TEST(EncodingLabels, NamesAndTextsThatAreNoLabel) {
  // Several labels lead to an encoding of another name: "latin1" and "ascii" both mean
  // windows-1252, and "utf-16" without a byte order means the little-endian one.
  const struct {
    const char* label;
    const char* name;
  } rows[] = {
      {"latin1", "windows-1252"}, {"ascii", "windows-1252"}, {"GB2312", "gbk"},
      {"x-sjis", "shift_jis"},    {"utf-16", "utf-16le"},     {"hz-gb-2312", "replacement"},
      {"logical", "iso-8859-8-i"}, {"koi8-ru", "koi8-u"},     {"x-user-defined", "x-user-defined"},
  };
  for (const auto& row : rows) {
    const std::optional<Encoding> found = unmarkify::encoding::encodingForLabel(row.label);
    // Asserted, not expected, because the next line dereferences the result; a failure ends the
    // test here.
    ASSERT_TRUE(found) << row.label;
    EXPECT_EQ(unmarkify::encoding::nameOf(*found), row.name) << row.label;
  }
  // Near misses: a space inside a label is not skipped, a trailing semicolon is not cut off, and a
  // vertical tab is not among the characters trimmed.
  for (const char* text : {"", " ", "auto", "utf 8", "utf-7", "shift_jis;", "iso-8859-1\v", "\xC3\xA9"}) {
    EXPECT_FALSE(unmarkify::encoding::encodingForLabel(text)) << oracle::escaped(text);
  }
}

// The visible text's windows-1252 and the stripper's Windows-1252 reading
// are one mapping.
TEST(EncodingDecoders, Windows1252IsTheStrippersReading) {
  // The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop would
  // never end.
  for (int b = 0x80; b <= 0xFF; ++b) {
    const std::string page(1, static_cast<char>(b));
    EXPECT_EQ(unmarkify::encoding::decode(page, Encoding::windows1252), unmarkify::text::utf8Of(unmarkify::text::windows1252Character(
                                                                 static_cast<unsigned char>(b))))
        << b;
  }
}

// Where a decoder's bytes break off, and what it reads again.
TEST(EncodingDecoders, SequencesAndErrorsAsTheStandardReadsThem) {
  // U+FFFD in UTF-8, the mark a decoder leaves for bytes it cannot read.
  const char* const kError = "\xEF\xBF\xBD";
  // A sequence cut short gives one mark, but E0 80 AF gives three: 80 may not follow E0, so E0
  // fails alone, and then 80 and AF fail as stray bytes. The UTF-16LE bytes 3D D8 00 DE are the
  // surrogates D83D and DE00, which join to U+1F600; followed by "a" instead, the first surrogate
  // becomes a mark and the "a" is kept.
  const struct {
    Encoding encoding;
    // Bytes that include a zero are given with their length, since a plain literal would end
    // there. Some literals are split because a hex escape would swallow a following "a" as another
    // digit.
    std::string bytes;
    // After an error the bytes behind the first are read again. In GB18030, 81 30 81 followed by
    // "a" gives a mark for the first 81, then "0", and then 81 61 as a pair of its own, U+4E64.
    std::string text;
  } rows[] = {
      {Encoding::utf8, "a\xF0\x9F\x98", std::string("a") + kError},
      {Encoding::utf8, "\xE0\x80\xAF", std::string(kError) + kError + kError},
      {Encoding::utf16le, std::string("\x3D\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80"},
      {Encoding::utf16le, std::string("\x3D\xD8" "a\0", 4), std::string(kError) + "a"},
      {Encoding::utf16be, std::string("\0a\0", 3), std::string("a") + kError},
      {Encoding::utf16be, std::string("\xDC\x00", 2), kError},
      {Encoding::gb18030, "\x80", "\xE2\x82\xAC"},
      {Encoding::gbk, "\x81\x30\x81\x30", "\xC2\x80"},
      {Encoding::gb18030, "\x84\x31\xA4\x39", "\xEF\xBF\xBF"},
      {Encoding::gb18030, "\xE3\x32\x9A\x35", "\xF4\x8F\xBF\xBF"},
      {Encoding::gb18030, "\x81\x30" "a", std::string(kError) + "0a"},
      {Encoding::gb18030, "\x81\x30\x81" "a", std::string(kError) + "0\xE4\xB9\xA4"},
      {Encoding::gb18030, "\xB0\xA1", "\xE5\x95\x8A"},
      {Encoding::big5, "\x88\x62\x88\x64", "\xC3\x8A\xCC\x84\xC3\x8A\xCC\x8C"},
      {Encoding::big5, "\xA4\x40" "\xFF", std::string("\xE4\xB8\x80") + kError},
      {Encoding::eucJp, "\x8E\xA6\xA4\xA2", "\xEF\xBD\xA6\xE3\x81\x82"},
      {Encoding::eucJp, "\xA4" "a", std::string(kError) + "a"},
      {Encoding::iso2022Jp, "\x1B$B\x24\x22\x1B(B!", "\xE3\x81\x82!"},
      {Encoding::iso2022Jp, "\x1B(B\x1B(Bx", std::string(kError) + "x"},
      {Encoding::iso2022Jp, "\x1B(J\\~", "\xC2\xA5\xE2\x80\xBE"},
      {Encoding::iso2022Jp, "\x1B$", std::string(kError) + "$"},
      {Encoding::iso2022Jp, "\x1B$B\x24", kError},
      {Encoding::shiftJis, "\x82\xA0\xA6\x80", "\xE3\x81\x82\xEF\xBD\xA6\xC2\x80"},
      {Encoding::shiftJis, "\xF0\x40", "\xEE\x80\x80"},
      {Encoding::shiftJis, "\x82", kError},
      {Encoding::eucKr, "\xB0\xA1", "\xEA\xB0\x80"},
      {Encoding::eucKr, "\x81" "A", "\xEA\xB0\x82"},
      {Encoding::replacement, "abc", kError},
      {Encoding::replacement, "", ""},
      {Encoding::xUserDefined, "a\x80", "a\xEF\x9E\x80"},
      {Encoding::windows1255, "\xCA\xFF", std::string("\xD6\xBA") + kError},
  };
  // Some rows look odd but hold: one Big5 pair can give two characters, an ISO-2022-JP escape
  // right after another is an error, and the replacement encoding gives a single mark for any
  // input that is not empty.
  for (const auto& row : rows) {
    EXPECT_EQ(unmarkify::encoding::decode(row.bytes, row.encoding), row.text)
        << unmarkify::encoding::nameOf(row.encoding) << ": " << oracle::escaped(row.bytes);
  }
}

TEST(EncodingSniffing, EachStepInItsOrder) {
  // With 1,020 spaces in front, the 18-byte meta tag starts within the first 1,024 bytes and ends
  // at byte 1,038, so it is not complete inside them.
  const std::string pad(1020, ' ');
  // 2,055 bytes in all, enough to push whatever follows it beyond the first 1,024 while leaving
  // the page in the same place of its structure.
  const std::string comment = "<!--" + std::string(2048, 'x') + "-->";
  // The order shows in the first rows: a byte order mark wins over a given encoding, and a given
  // one over the page's own declaration. Without any of these, text that is valid UTF-8 throughout
  // is read as such, plain ASCII included, and the rest as windows-1252.
  const struct {
    std::string page;
    std::optional<Encoding> given;
    // Not always the encoding declared: a meta tag naming utf-16le gives UTF-8, and one naming
    // x-user-defined gives windows-1252.
    Encoding encoding;
    // Tells apart rows with the same encoding: UTF-8 may be declared or merely found to fit, which
    // the encoding alone would not show.
    Source source;
  } rows[] = {
      {"\xEF\xBB\xBF<meta charset=gbk>", Encoding::shiftJis, Encoding::utf8, Source::byteOrderMark},
      {"\xFF\xFE<\0", std::nullopt, Encoding::utf16le, Source::byteOrderMark},
      {"\xFE\xFF\0<", std::nullopt, Encoding::utf16be, Source::byteOrderMark},
      {"<meta charset=gbk>", Encoding::windows1251, Encoding::windows1251, Source::given},
      {"<meta charset=gbk>", std::nullopt, Encoding::gbk, Source::declared},
      {"<META CHARSET='Shift_JIS'>", std::nullopt, Encoding::shiftJis, Source::declared},
      {"<meta charset = \" koi8-r \"/>", std::nullopt, Encoding::koi8R, Source::declared},
      {"<meta http-equiv=Content-Type content='text/html; charset=euc-kr'>", std::nullopt, Encoding::eucKr,
       Source::declared},
      {"<meta content=\"text/html;charset = big5\" http-equiv=\"content-type\">", std::nullopt, Encoding::big5,
       Source::declared},
      {"<meta content='text/html; charset=euc-kr'>", std::nullopt, Encoding::utf8, Source::wellFormed},
      {"<meta http-equiv=content-type content='charset=koi8-r' charset=big5>", std::nullopt, Encoding::big5,
       Source::declared},
      {"<meta charset=gbk charset=big5>", std::nullopt, Encoding::gbk, Source::declared},
      {"<meta charset=bogus><meta charset=koi8-u>", std::nullopt, Encoding::koi8U, Source::declared},
      {"<meta charset=utf-16le>", std::nullopt, Encoding::utf8, Source::declared},
      {"<meta charset=x-user-defined>", std::nullopt, Encoding::windows1252, Source::declared},
      {"<!-- <meta charset=gbk> --><p>", std::nullopt, Encoding::utf8, Source::wellFormed},
      {"<!--><meta charset=gbk>", std::nullopt, Encoding::gbk, Source::declared},
      {"<p title='<meta charset=gbk>'>", std::nullopt, Encoding::utf8, Source::wellFormed},
      {"<?php <meta charset=gbk> ?>", std::nullopt, Encoding::utf8, Source::wellFormed},
      {"<metal charset=gbk>", std::nullopt, Encoding::utf8, Source::wellFormed},
      {"<meta charset=\"gbk", std::nullopt, Encoding::utf8, Source::wellFormed},
      // Past the first 1,024 bytes, only while the page is in its head.
      {pad + "<meta charset=gbk>", std::nullopt, Encoding::gbk, Source::declaredInHead},
      {"<title>t</title>" + comment + "<meta charset=koi8-r><p>caf\xE9", std::nullopt, Encoding::koi8R,
       Source::declaredInHead},
      {"<html><head><script>if (a<b) w('<div>')</script><style>p{}</style><link rel=x>" + comment +
           "<meta http-equiv=content-type content='text/html; charset=euc-kr'>",
       std::nullopt, Encoding::eucKr, Source::declaredInHead},
      {"text" + comment + "<noscript><meta charset=utf-16le></noscript>", std::nullopt, Encoding::utf8,
       Source::declaredInHead},
      {"<head></head>" + comment + "<meta charset=koi8-r>", std::nullopt, Encoding::utf8, Source::wellFormed},
      {"<p>x</p>" + comment + "<meta charset=koi8-r>caf\xE9", std::nullopt, Encoding::windows1252, Source::fallback},
      {"<div>" + comment + "<title><meta charset=koi8-r></title>", std::nullopt, Encoding::utf8, Source::wellFormed},
      {"<link title='" + comment + "'><meta charset=koi8-r>", std::nullopt, Encoding::koi8R, Source::declaredInHead},
      {"<p title='" + comment + "<meta charset=koi8-r>", std::nullopt, Encoding::utf8, Source::wellFormed},
      {"<?xml version='1.0' encoding='ISO-8859-2'?><p>", std::nullopt, Encoding::iso8859_2, Source::declared},
      {std::string("<\0?\0x\0m\0l\0", 10), std::nullopt, Encoding::utf16le, Source::declared},
      {"caf\xC3\xA9", std::nullopt, Encoding::utf8, Source::wellFormed},
      {"caf\xE9", std::nullopt, Encoding::windows1252, Source::fallback},
  };
  for (const auto& row : rows) {
    const unmarkify::encoding::Sniffed sniffed = unmarkify::encoding::sniff(row.page, row.given);
    EXPECT_EQ(unmarkify::encoding::nameOf(sniffed.encoding), unmarkify::encoding::nameOf(row.encoding)) << oracle::escaped(row.page);
    // Compared as numbers, so a failure prints two integers to look up in Source.
    EXPECT_EQ(static_cast<int>(sniffed.source), static_cast<int>(row.source)) << oracle::escaped(row.page);
  }
}

// The page's text, in the encoding it is read in, without its byte order
// mark, in UTF-8.
TEST(EncodingSniffing, TheTextOfPagesInTheirEncodings) {
  const struct {
    std::string page;
    // The last row gives windows-1252 to a page with a UTF-8 mark: the mark wins, and the é stays
    // one character.
    std::optional<Encoding> given;
    // Ends in a line feed that the pages do not have. The hz-gb-2312 page shrinks to a single
    // mark, because its label means the replacement encoding and none of its text is read.
    std::string text;
  } rows[] = {
      {std::string("\xFF\xFE<\0p\0>\0h\0i\0", 12), std::nullopt, "hi\n"},
      {"<meta charset=windows-1251><p>\xCF\xF0\xE8\xE2\xE5\xF2", std::nullopt,
       "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n"},
      {"<p>\x82\xA0", Encoding::shiftJis, "\xE3\x81\x82\n"},
      {"<meta charset=hz-gb-2312><p>text", std::nullopt, "\xEF\xBF\xBD\n"},
      {"\xEF\xBB\xBF<p>caf\xC3\xA9", Encoding::windows1252, "caf\xC3\xA9\n"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(unmarkify::visible::visibleText(row.page, row.given), row.text) << oracle::escaped(row.page);
  }
}

}  // namespace
