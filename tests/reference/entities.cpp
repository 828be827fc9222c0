/*
 * Decodes character references by searching and replacing over the whole text. decodeEntities
 * picks a value function by encoding and hands it to decodeReferences, which finds a candidate,
 * asks for its value and replaces it throughout. The Windows-1252 side looks names up in parallel
 * strings, with suffixes split once and then shared; the UTF-8 side searches a list and turns
 * numeric codes into bytes. Text positions count from 1, and a search result of 0 means not found.
 */
#include <array>
#include <cstdint>
#include <string_view>

#include "markup/references/utf8/html_entities.hpp"
#include "tests/reference/reference.hpp"
#include "text/numbers.hpp"
#include "text/text.hpp"

namespace reference {

namespace {

// The place of a suffix picks its letter in kGroups: suffix 1 is a, suffix 22 is v. kGroups,
// kBaseLetters and kCharacters run in step, so a change to one must keep the others aligned.
const std::string kSuffixList =
    "acute;grave;tilde;circ;uml;cedil;slash;ring;Elig;elig;zlig;TH;th;HORN;horn;eg;opy;t;mp;rade;bsp;uot;";
const std::string kBaseLetters = "AaEeIiOoUuYyAaEeIiOoUuAaOoNnAaEeIiOoUuAaEeIiOoUuyCcOoAaAasEeTtrclgatnq";
const std::string kGroups = "aaaaaaaaaaaabbbbbbbbbbccccccddddddddddeeeeeeeeeeeffgghhijklmnopqrrstuv";
const std::string kCharacters =
    "\xC1\xE1\xC9\xE9\xCD\xED\xD3\xF3\xDA\xFA\xDD\xFD\xC0\xE0\xC8\xE8\xCC\xEC\xD2\xF2\xD9\xF9\xC3\xE3"
    "\xD5\xF5\xD1\xF1\xC2\xE2\xCA\xEA\xCE\xEE\xD4\xF4\xDB\xFB\xC4\xE4\xCB\xEB\xCF\xEF\xD6\xF6\xDC\xFC"
    "\xFF\xC7\xE7\xD8\xF8\xC5\xE5\xC6\xE6\xDF\xD0\xF0\xDE\xFE\xAE\xA9\x3C\x3E\x26\x99\xA0\x22";

bool suffixesLoaded = false;
std::array<std::string, 23> suffixes;  // entries 1 to 22

void loadEntitySuffixes() {
  if (suffixesLoaded) return;
  suffixesLoaded = true;
  for (std::int32_t i = 1; i <= 22; ++i) suffixes[i] = text::concat(text::fieldAt(kSuffixList, ";", i), ";");
}

std::string namedLookup(const std::string& first, const std::string& name) {
  std::int32_t i = 0;
  for (std::int32_t k = 1; k <= 22; ++k) {
    if (text::textCompare(suffixes[k], name) == 0) {
      i = k;
      break;
    }
  }
  // For first "e" and name "acute;" the suffix is number 1, so the group letter is a and its run
  // starts at 1. The letter e is then at 4 in kBaseLetters, and character 4 of kCharacters is the
  // value.
  const std::int32_t u = text::findText(1, kGroups, text::charsOf({96 + i}));
  const std::int32_t w = text::findText(u, kBaseLetters, first);
  return w == 0 ? std::string() : text::midText(kCharacters, w, 1);
}

// UTF-8: HTML's list searched row by row, and numeric codes as HTML reads
// them.
std::string utf8Lookup(const std::string& first, const std::string& name) {
  const std::string key = text::concat(first, name);
  for (const markup::HtmlEntity& row : markup::htmlEntities()) {
    if (text::textCompare(std::string(row.name), key) == 0) return std::string(row.value);
  }
  return {};
}

// The characters that the codes 128 to 159 stand for on pages written in
// Windows-1252, as they look; the five bytes that code page leaves undefined
// are the C1 controls themselves.
const std::array<std::string, 32> kHighCharacters = {
    "€", "\xC2\x81", "‚", "ƒ", "„", "…", "†", "‡", "ˆ", "‰", "Š", "‹", "Œ", "\xC2\x8D", "Ž", "\xC2\x8F",
    "\xC2\x90", "‘", "’", "“", "”", "•", "–", "—", "˜", "™", "š", "›", "œ", "\xC2\x9D", "ž", "Ÿ",
};

// The UTF-8 bytes of a code point, from the bits of the code.
std::string utf8Bytes(std::int64_t code) {
  if (code < 0x80) return text::charsOf({static_cast<std::int32_t>(code)});
  if (code < 0x800) return text::charsOf({static_cast<std::int32_t>(192 + code / 64), static_cast<std::int32_t>(128 + code % 64)});
  if (code < 0x10000) {
    // U+20AC is 8364: 224 + 2, 128 + 2 and 128 + 44 give the bytes 226, 130 and 172.
    return text::charsOf({static_cast<std::int32_t>(224 + code / 4096), static_cast<std::int32_t>(128 + code / 64 % 64),
                          static_cast<std::int32_t>(128 + code % 64)});
  }
  return text::charsOf({static_cast<std::int32_t>(240 + code / 262144), static_cast<std::int32_t>(128 + code / 4096 % 64),
                        static_cast<std::int32_t>(128 + code / 64 % 64), static_cast<std::int32_t>(128 + code % 64)});
}

// The code of "x" and hex digits: each digit found in the list of digits by
// its upper-case form; the value stops growing once it passes U+10FFFF.
std::int64_t hexCode(const std::string& name) {
  std::int64_t code = 0;
  for (std::int32_t i = 2; i <= text::lengthOf(name); ++i) {
    const std::int32_t digit = text::findText(1, "0123456789ABCDEF", text::toUpper(text::midText(name, i, 1)));
    if (digit == 0) break;
    // The place found is the digit's value plus one, hence the minus 1: "x41;" gives 4, then 4 *
    // 16 + 2 - 1 = 65, and the semicolon ends the loop.
    code = code * 16 + digit - 1;
    if (code > 0x10FFFF) code = 0x110000;
  }
  return code;
}

std::string utf8Numeric(const std::string& name) {
  std::int64_t code = 0;
  const std::string x = text::midText(name, 1, 1);
  if (x == "x" || x == "X") {
    code = hexCode(name);
  } else {
    code = static_cast<std::int32_t>(static_cast<std::uint32_t>(text::roundToInteger(text::numberOf(name))));
  }
  if (code == -1) return {};
  if (code >= 128 && code <= 159) return kHighCharacters[static_cast<std::size_t>(code - 128)];
  // Codes 128 to 159 have been mapped by now. A hex reference with no digits, such as "x;", has
  // code 0 and ends here.
  if (code <= 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return "\xEF\xBF\xBD";  // U+FFFD
  return utf8Bytes(code);
}

}  // namespace

std::string entityValue(char first, std::string_view name) {
  loadEntitySuffixes();
  if (first == '#') {
    const auto low = static_cast<std::uint32_t>(text::roundToInteger(text::numberOf(std::string(name))));
    return text::charsOf({static_cast<std::int32_t>(low)});
  }
  return namedLookup(std::string(1, first), std::string(name));
}

void decodeReferences(std::string& text, ReferenceValue valueOf) {
  std::int32_t pos = 1;
  for (;;) {
    const std::int32_t c = text::findText(pos, text, "&");
    if (c == 0) return;
    const std::string first = text::midText(text, c + 1, 1);
    const std::int32_t d = text::findText(c + 2, text, ";");
    // At most seven bytes may stand between the ampersand and the semicolon. For eacute, six
    // bytes, c = 1 and d = 8, within the limit of 9. Otherwise only this ampersand is passed over.
    if (d == 0 || d > c + 8) {
      pos = c + 1;
      continue;
    }
    const std::string name = text::midText(text, c + 2, d - (c + 2) + 1);
    const std::string r = valueOf(first[0], name);
    const std::string ref = text::midText(text, c, d - c + 1);
    // The full form goes first; replacing the form without its semicolon before it would leave
    // stray semicolons behind.
    text::replaceAll(ref, r, text);
    text::replaceAll(text::midText(ref, 1, text::lengthOf(ref) - 1), r, text);
    // Goes on after the first byte of the value, so a decoded ampersand is not read again:
    // "&amp;lt;" ends as "&lt;" and not as a less-than sign.
    pos = c + 1;
  }
}

std::string utf8EntityValue(char first, std::string_view name) {
  return first == '#' ? utf8Numeric(std::string(name)) : utf8Lookup(std::string(1, first), std::string(name));
}

void decodeEntities(std::string& text, markup::Encoding encoding) {
  decodeReferences(text, encoding == markup::Encoding::utf8 ? utf8EntityValue : entityValue);
}

}  // namespace reference
