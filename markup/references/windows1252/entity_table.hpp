// The 70 named character entities. Each row gives a name as it follows the
// "&" and its character, a Windows-1252 byte. A name is its base letter and
// its ending; rows that share an ending are adjacent and form a group, in
// which the base letters all differ.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace unmarkify::markup::windows1252 {

struct EntityRow {
  std::string_view name;  // after the "&", through the ";"
  std::uint8_t character;
};

inline constexpr std::array<EntityRow, 70> entityRows{{
    {"Aacute;", 0xC1},  // latin capital letter a with acute
    {"aacute;", 0xE1},  // latin small letter a with acute
    {"Eacute;", 0xC9},  // latin capital letter e with acute
    {"eacute;", 0xE9},  // latin small letter e with acute
    {"Iacute;", 0xCD},  // latin capital letter i with acute
    {"iacute;", 0xED},  // latin small letter i with acute
    {"Oacute;", 0xD3},  // latin capital letter o with acute
    {"oacute;", 0xF3},  // latin small letter o with acute
    {"Uacute;", 0xDA},  // latin capital letter u with acute
    {"uacute;", 0xFA},  // latin small letter u with acute
    {"Yacute;", 0xDD},  // latin capital letter y with acute
    {"yacute;", 0xFD},  // latin small letter y with acute
    {"Agrave;", 0xC0},  // latin capital letter a with grave
    {"agrave;", 0xE0},  // latin small letter a with grave
    {"Egrave;", 0xC8},  // latin capital letter e with grave
    {"egrave;", 0xE8},  // latin small letter e with grave
    {"Igrave;", 0xCC},  // latin capital letter i with grave
    {"igrave;", 0xEC},  // latin small letter i with grave
    {"Ograve;", 0xD2},  // latin capital letter o with grave
    {"ograve;", 0xF2},  // latin small letter o with grave
    {"Ugrave;", 0xD9},  // latin capital letter u with grave
    {"ugrave;", 0xF9},  // latin small letter u with grave
    {"Atilde;", 0xC3},  // latin capital letter a with tilde
    {"atilde;", 0xE3},  // latin small letter a with tilde
    {"Otilde;", 0xD5},  // latin capital letter o with tilde
    {"otilde;", 0xF5},  // latin small letter o with tilde
    {"Ntilde;", 0xD1},  // latin capital letter n with tilde
    {"ntilde;", 0xF1},  // latin small letter n with tilde
    {"Acirc;", 0xC2},   // latin capital letter a with circumflex
    {"acirc;", 0xE2},   // latin small letter a with circumflex
    {"Ecirc;", 0xCA},   // latin capital letter e with circumflex
    {"ecirc;", 0xEA},   // latin small letter e with circumflex
    {"Icirc;", 0xCE},   // latin capital letter i with circumflex
    {"icirc;", 0xEE},   // latin small letter i with circumflex
    {"Ocirc;", 0xD4},   // latin capital letter o with circumflex
    {"ocirc;", 0xF4},   // latin small letter o with circumflex
    {"Ucirc;", 0xDB},   // latin capital letter u with circumflex
    {"ucirc;", 0xFB},   // latin small letter u with circumflex
    {"Auml;", 0xC4},    // latin capital letter a with diaeresis
    {"auml;", 0xE4},    // latin small letter a with diaeresis
    {"Euml;", 0xCB},    // latin capital letter e with diaeresis
    {"euml;", 0xEB},    // latin small letter e with diaeresis
    {"Iuml;", 0xCF},    // latin capital letter i with diaeresis
    {"iuml;", 0xEF},    // latin small letter i with diaeresis
    {"Ouml;", 0xD6},    // latin capital letter o with diaeresis
    {"ouml;", 0xF6},    // latin small letter o with diaeresis
    {"Uuml;", 0xDC},    // latin capital letter u with diaeresis
    {"uuml;", 0xFC},    // latin small letter u with diaeresis
    {"yuml;", 0xFF},    // latin small letter y with diaeresis
    {"Ccedil;", 0xC7},  // latin capital letter c with cedilla
    {"ccedil;", 0xE7},  // latin small letter c with cedilla
    {"Oslash;", 0xD8},  // latin capital letter o with stroke
    {"oslash;", 0xF8},  // latin small letter o with stroke
    {"Aring;", 0xC5},   // latin capital letter a with ring above
    {"aring;", 0xE5},   // latin small letter a with ring above
    {"AElig;", 0xC6},   // latin capital letter ae
    {"aelig;", 0xE6},   // latin small letter ae
    {"szlig;", 0xDF},   // latin small letter sharp s
    {"ETH;", 0xD0},     // latin capital letter eth
    {"eth;", 0xF0},     // latin small letter eth
    {"THORN;", 0xDE},   // latin capital letter thorn
    {"thorn;", 0xFE},   // latin small letter thorn
    {"reg;", 0xAE},     // registered sign
    {"copy;", 0xA9},    // copyright sign
    {"lt;", 0x3C},      // less-than sign
    {"gt;", 0x3E},      // greater-than sign
    {"amp;", 0x26},     // ampersand
    {"trade;", 0x99},   // trade mark sign
    {"nbsp;", 0xA0},    // no-break space
    {"quot;", 0x22},    // quotation mark
}};

// The replacement of a named reference: `first` is the byte after the "&" and
// `ending` the rest up to and including the ";". The ending, matched exactly,
// picks its group; the first row at or after the group's start whose base
// letter is `first` gives the character, the search running on through the
// later groups ("&ycirc;" gives the y of "yuml;", "&at;" the "&" of "amp;").
// Nothing when the ending is unknown or no such row exists ("&Ycirc;"), so the
// reference is removed.
std::optional<char> namedEntity(char first, std::string_view ending);

}  // namespace unmarkify::markup::windows1252
