// The 70 named character entities. Row p (0 to 69 here) stands for "&", its
// base letter, and the ending whose group holds it; it yields its character, a
// Windows-1252 byte. Rows that share an ending are adjacent and form a group.
#pragma once

#include <string>
#include <string_view>

namespace markup {

// The reference endings in index order, each closed by ";".
inline constexpr std::string_view entitySuffixList =
    "acute;grave;tilde;circ;uml;cedil;slash;ring;Elig;elig;zlig;TH;th;HORN;horn;eg;opy;t;mp;rade;bsp;uot;";

// The first letter of each row's name.
inline constexpr std::string_view entityBaseLetters =
    "AaEeIiOoUuYy"  // acute
    "AaEeIiOoUu"    // grave
    "AaOoNn"        // tilde
    "AaEeIiOoUu"    // circ
    "AaEeIiOoUuy"   // uml
    "Cc"            // cedil
    "Oo"            // slash
    "Aa"            // ring
    "A"             // AElig
    "a"             // aelig
    "s"             // szlig
    "E"             // ETH
    "e"             // eth
    "T"             // THORN
    "t"             // thorn
    "r"             // reg
    "c"             // copy
    "lg"            // lt, gt
    "a"             // amp
    "t"             // trade
    "n"             // nbsp
    "q";            // quot

// Each row's ending as the character 96 + its index ("a" for "acute;" up to
// "v" for "uot;").
inline constexpr std::string_view entityGroups =
    "aaaaaaaaaaaa"  // acute
    "bbbbbbbbbb"    // grave
    "cccccc"        // tilde
    "dddddddddd"    // circ
    "eeeeeeeeeee"   // uml
    "ff"            // cedil
    "gg"            // slash
    "hh"            // ring
    "i"             // Elig
    "j"             // elig
    "k"             // zlig
    "l"             // TH
    "m"             // th
    "n"             // HORN
    "o"             // horn
    "p"             // eg
    "q"             // opy
    "rr"            // t
    "s"             // mp
    "t"             // rade
    "u"             // bsp
    "v";            // uot

// Each row's character.
inline constexpr std::string_view entityCharacters =
    "\xC1\xE1\xC9\xE9\xCD\xED\xD3\xF3\xDA\xFA\xDD\xFD"  // A a E e I i O o U u Y y acute
    "\xC0\xE0\xC8\xE8\xCC\xEC\xD2\xF2\xD9\xF9"          // A a E e I i O o U u grave
    "\xC3\xE3\xD5\xF5\xD1\xF1"                          // A a O o N n tilde
    "\xC2\xE2\xCA\xEA\xCE\xEE\xD4\xF4\xDB\xFB"          // A a E e I i O o U u circumflex
    "\xC4\xE4\xCB\xEB\xCF\xEF\xD6\xF6\xDC\xFC\xFF"      // A a E e I i O o U u y diaeresis
    "\xC7\xE7"                                          // C c cedilla
    "\xD8\xF8"                                          // O o stroke
    "\xC5\xE5"                                          // A a ring
    "\xC6"                                              // AE ligature
    "\xE6"                                              // ae ligature
    "\xDF"                                              // sharp s
    "\xD0"                                              // capital eth
    "\xF0"                                              // small eth
    "\xDE"                                              // capital thorn
    "\xFE"                                              // small thorn
    "\xAE"                                              // registered sign
    "\xA9"                                              // copyright sign
    "<>"                                                // less-than, greater-than
    "&"                                                 // ampersand
    "\x99"                                              // trade mark sign
    "\xA0"                                              // no-break space
    "\"";                                               // quotation mark

// The replacement of a named reference: `first` is the byte after the "&" and
// `name` the rest up to and including the ";". The ending picks its group; the
// first row at or after the group's start whose base letter is `first` gives
// the character, the search running on through the later groups. Empty when
// the ending is unknown or no such row exists, so the reference is removed.
std::string namedEntity(char first, std::string_view name);

}  // namespace markup
