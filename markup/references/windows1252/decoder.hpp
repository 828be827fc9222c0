// Words used in the comments of the entity decoder and its index:
//   slot       a place in the text's storage. Slots keep their numbers while
//              the text changes: a removed byte leaves a tombstone (a NUL and
//              a cleared bit) instead of moving the bytes after it.
//   left, live a slot still holding a byte of the text; the text is the
//              live slots in order.
//   window, key  the bytes after a "&" as far as a reference starting there
//              can reach; the key is the window packed into a word for
//              ordering, the sort key of the index.
//   filing     inserting a "&" slot into the index under its key; an entry is
//              a key with its slot.
//   index      a B+ tree of "&" slots ordered by key (SlotTree).
//   take       removing and visiting a range of keys from the index: every
//              "&" whose window starts with a pattern.
//   occurrence a place where the pattern being replaced matches; the picks
//              are the leftmost non-overlapping occurrences, those that
//              replaceAll replaces.
//   pass       a whole-text replacement: one search through the text.
//   waiting    entries made by replacements, held for a few references
//              before they are filed together, sorted first.
//   packing    bulk-loading the index anew with full leaves.
//   splitters  the sample-sort pivots that cut the first filing into groups.
//   partition point  the first element of a range for which a predicate
//              turns false (std::partition_point): how the index walks down.
//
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
//
// Bounds, on a text of n bytes:
// - Time, linear in n. The search for the next "&" moves on at least one
//   place in a text that never grows: at most n steps, each reading a window
//   of at most 9 live slots. A step that finds a reference replaces at least
//   the occurrence there, and every occurrence replaced removes a slot: at
//   most n occurrences in all. Each costs at most 16 removals from the index
//   (the "&" slots among the 8 live slots before it and inside it) and 9
//   filings (those before it again, and its value), and each of these
//   walks down a few levels of up to 64 (at most 7 with 32-bit slots), a
//   binary search in each; a "&" that is waiting is found by its slot in a
//   hash table instead, and filed once however often its key changed. The
//   searches look through the waiting entries whose keys start with the
//   byte theirs does, at most 16 times each on average before they are
//   filed. Each "&" is filed once at the start, by a radix sort. The
//   occurrences of a pattern are walked as a list, or as a bit per slot
//   only when there are more than n/64 of them. Packing the index, once
//   its leaves have room for four times the slots they hold, copies each slot
//   once, paid for by the splits and removals since the last packing: at
//   most 22 copies for each. Whole-text passes are chosen only while their
//   work stays under that of filing every "&" (1500 byte searches each),
//   never more than twice the better way.
// - Memory: a bit per byte for the live slots; at most another (a list of at
//   most n/64 slots, or a bit per slot) for the occurrences of one pattern;
//   and for the index, 4 bytes per "&" in full leaves, at most 16 once splits
//   and removals have thinned them, 20 while it is packed, plus about 1 for
//   its inner nodes and the waiting entries: with the text, at most 1.25
//   bytes per byte and 21 per "&". Real pages hold fewer than one "&" in a
//   hundred bytes; where one byte in five to seven is a "&" of a different
//   reference each time (the amp-unknown, numeric-amp, ngt-numeric and
//   overlapping-refs pages), the 4 bytes per "&" of full leaves alone come
//   to 0.6 to 0.75 bytes per byte, and the whole takes 2.3 to 2.7 times the
//   text.
// - Counted (Costs) on those four pages and on numeric-refs, at 1 and 4 MB:
//   at most 8 steps per byte (4.7 on amp-unknown, the most), the same per
//   byte at both sizes within a quarter, and held besides the text at most
//   1.5 bytes per byte (1.4 on numeric-amp), within the 0.25 per byte and
//   21 per "&" above.
// decoder_bounds_test holds the counted figures, bench/scaling the time (its
// linear verdict on every family), bench/memory each peak of the whole
// program, and the index's tests its room per slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace unmarkify::markup::windows1252 {

// What an entity reference stands for: one byte, or nothing, which removes
// the reference.
using EntityValue = std::optional<char>;

// The value of a reference, given the byte after its "&" and its name (the
// bytes after that one, through the ";").
using ValueOf = EntityValue (*)(char first, std::string_view name);

// How the first references are replaced.
enum class Start {
  byWork,  // by whole-text passes while these cost less than filing every "&"
  filing,  // by filing every "&" at the first reference
};

// What decoding took, as the decoder counts it, for the bounds above.
struct Costs {
  // Windows and keys read from the text, and entries filed and taken out of
  // the index one by one or in a sort: the index's steps. The whole-text
  // passes are held to the work of filing every "&" and are not counted.
  std::size_t steps = 0;
  // The most bytes that the decoder held at once besides the text.
  std::size_t peakBytes = 0;
};

// Decodes the entity references of the text in place. A reference is "&",
// any byte, then 0 to 6 bytes and the first ";" after them; its value comes
// from `valueOf`. Each reference is replaced either by two passes over the
// whole text or, once every "&" is filed in an index, through the index;
// `start` chooses how the first ones are. Time and memory within the bounds
// above; none beyond the text for passes; a text without "&" or without ";"
// is only scanned. The costs are added to `costs` when it is given.
// std::bad_alloc when the index cannot get its storage, after which the text
// is not to be used.
void decodeEntities(std::string& text, ValueOf valueOf, Start start = Start::byWork, Costs* costs = nullptr);

// The value of a character entity reference: a numeric one ("#" first) gives
// the low byte of its code, the low 32 bits of its rounded number, and nothing
// for code -1; a named one comes from the table of 70 rows (entity_table.hpp).
EntityValue entityValue(char first, std::string_view name);

}  // namespace unmarkify::markup::windows1252
