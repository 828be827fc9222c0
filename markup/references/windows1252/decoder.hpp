// Entity decoding without a whole-text pass per reference. References are
// taken one at a time from the front; each is replaced throughout the text,
// first with its ";" and then without it, and the search for the next "&"
// resumes one position after the place where the reference began, in the text
// as it then is. A text of a few different references is decoded by those
// whole-text passes; for one of many, rescanning the whole text for every
// reference would take time in the square of its length, so the text keeps its
// storage, removed bytes are only marked, and the copies of a reference are
// found through an index of the "&" bytes by the bytes that follow them. The
// work each way would take decides which.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace markup {

// What a reference stands for, given the byte after its "&" and its name (the
// bytes after that one, through the ";"): at most 6 bytes, and at most one and
// a half times the length of the reference without its ";" ("&" counted),
// rounded up; nothing removes the reference.
using ReferenceValue = std::string (*)(char first, std::string_view name);

// How the first references are replaced.
enum class Start {
  byWork,  // by whole-text passes while these cost less than filing every "&"
  filing,  // by filing every "&" at the first reference
};

// Decodes the references of the text in place. A reference is "&", any byte,
// then 0 to 6 bytes and the first ";" after them; its value comes from
// `valueOf`, within the limits of ReferenceValue. Each reference is replaced
// either by two passes over the whole text or, once every "&" is filed in an
// index, through the index; `start` chooses how the first ones are. Time
// O(n log n); memory a bit per byte and about 4.5 bytes per "&" for the index
// (5 while it is built), none beyond the text for passes; a text without "&" or without
// ";" is only scanned. A value longer than its reference may lay the text out
// anew with two free bytes before every "&"; std::bad_alloc when that layout
// would pass 4 GiB, which only a text of over 1.4 GB can need.
void decodeReferences(std::string& text, ReferenceValue valueOf, Start start = Start::byWork);

// The value of a character entity reference: a numeric one ("#" first) gives
// the low byte of its code, the low 32 bits of its rounded number, and nothing
// for code -1; a named one comes from the table of 70 rows.
std::string entityValue(char first, std::string_view name);

// The code of a decimal numeric reference, read from its name (the bytes
// after "&#"): the low 32 bits of its rounded number, -1 for 0xFFFFFFFF.
std::int32_t decimalCode(std::string_view name);

}  // namespace markup
