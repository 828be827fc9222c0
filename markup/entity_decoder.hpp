// Entity decoding in one pass. References are taken one at a time from the
// front; each is replaced throughout the text, first with its ";" and then
// without it, and the search for the next "&" resumes one position after the
// place where the reference began, in the text as it then is. Replacing every
// copy of a reference would rescan the whole text each time; here the text
// keeps its storage, removed bytes are only marked, and the copies are found
// through an index of the "&" bytes by the bytes that follow them.
#pragma once

#include <string>
#include <string_view>

namespace markup {

// What a reference stands for, given the byte after its "&" and its name (the
// bytes after that one, through the ";"): one byte, or nothing to remove it.
using ReferenceValue = std::string (*)(char first, std::string_view name);

// Decodes the references of the text in place. A reference is "&", any byte,
// then 0 to 6 bytes and the first ";" after them; its value comes from
// `valueOf`, which must give at most one byte. Time O(n log n), memory a few
// bits per byte and a few words per "&"; a text without "&" or without ";" is
// only scanned.
void decodeReferences(std::string& text, ReferenceValue valueOf);

}  // namespace markup
