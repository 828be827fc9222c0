/*
 * Turns the character references of a text into bytes, in place. The UTF-8 reading goes to
 * decodeCharacterReferences; the other one looks for "&" with a ";" close behind, asks a value
 * function for one byte and puts it in place of that reference throughout the text. Named
 * references are resolved by position in parallel strings, once the list of endings has been cut
 * into its fields.
 */
#include <array>
#include <cstdint>
#include <string_view>

#include "tests/oracle/oracle.hpp"
#include "text/numbers.hpp"
#include "tests/oracle/text_operations.hpp"

namespace oracle {

namespace {

const std::string kSuffixList =
    "acute;grave;tilde;circ;uml;cedil;slash;ring;Elig;elig;zlig;TH;th;HORN;horn;eg;opy;t;mp;rade;bsp;uot;";
// The same position in this string, in kGroups and in kCharacters describes one character, so an
// entry must be added or moved in all three. kGroups holds the index of the ending as a letter,
// from "a" for "acute;" to "v" for "uot;".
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
  for (std::int32_t i = 1; i <= 22; ++i) suffixes[i] = concat(fieldAt(kSuffixList, ";", i), ";");
}

std::string namedLookup(const std::string& first, const std::string& name) {
  std::int32_t i = 0;
  for (std::int32_t k = 1; k <= 22; ++k) {
    if (textCompare(suffixes[k], name) == 0) {
      i = k;
      break;
    }
  }
  // For "&lt;" the ending "t;" gives i = 18, so "r", first found at 65; "l" is at 65 too, and byte
  // 65 is 0x3C. An unknown ending leaves i at 0, whose character 96 is in no group.
  const std::int32_t u = findText(1, kGroups, charsOf({96 + i}));
  const std::int32_t w = findText(u, kBaseLetters, first);
  return w == 0 ? std::string() : midText(kCharacters, w, 1);
}

}  // namespace

namespace windows1252 {

EntityValue entityValue(char first, std::string_view name) {
  loadEntitySuffixes();
  const std::string value =
      first == '#' ? charsOf({static_cast<std::int32_t>(
                         static_cast<std::uint32_t>(unmarkify::text::roundToInteger(unmarkify::text::numberOf(std::string(name)))))})
                   : namedLookup(std::string(1, first), std::string(name));
  if (value.empty()) return std::nullopt;
  return value[0];
}

void decodeEntities(std::string& text, ValueOf valueOf) {
  std::int32_t pos = 1;
  for (;;) {
    const std::int32_t c = findText(pos, text, "&");
    if (c == 0) return;
    const std::string first = midText(text, c + 1, 1);
    const std::int32_t d = findText(c + 2, text, ";");
    if (d == 0 || d > c + 8) {
      pos = c + 1;
      continue;
    }
    const std::string name = midText(text, c + 2, d - (c + 2) + 1);
    const EntityValue value = valueOf(first[0], name);
    const std::string r = value ? std::string(1, *value) : std::string();
    const std::string ref = midText(text, c, d - c + 1);
    // The form with ";" has to go first, or replacing the shorter form would leave its ";" behind.
    // A reference without a value is deleted.
    replaceAll(ref, r, text);
    replaceAll(midText(ref, 1, lengthOf(ref) - 1), r, text);
    // Going on after c keeps a produced "&" from being read again: "&amp;lt;" ends as "&lt;".
    pos = c + 1;
  }
}

}  // namespace windows1252

void decodeEntities(std::string& text, unmarkify::encoding::Encoding encoding) {
  if (encoding == unmarkify::encoding::Encoding::utf8) {
    decodeCharacterReferences(text);
  } else {
    windows1252::decodeEntities(text, windows1252::entityValue);
  }
}

}  // namespace oracle
