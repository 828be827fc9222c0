// A stable radix sort, and the sort of the entity decoder's entries built on it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "markup/references/windows1252/entity_keys.hpp"

namespace unmarkify::markup::windows1252 {

// One stable counting pass of a radix sort on the byte that `digit` gives. A
// byte that is the same in every item leaves the order as it is.
template <typename T, typename Digit>
void radixPass(std::vector<T>& items, std::vector<T>& spare, Digit digit) {
  std::array<std::size_t, 256> counts{};
  for (const T& item : items) ++counts[digit(item)];
  for (const std::size_t count : counts) {
    if (count == items.size()) return;
  }
  std::size_t total = 0;
  for (std::size_t& count : counts) total += std::exchange(count, total);
  spare.resize(items.size());
  for (const T& item : items) spare[counts[digit(item)]++] = item;
  items.swap(spare);
}

// Sorts the entries in the order of entryLess; when they come in slot order
// already, only by key. A radix sort: the inputs are long, often nearly sorted
// and full of equal keys, where a comparison sort gains nothing. `spare` is
// the sort's room, kept by the caller from one sort to the next.
inline void sortEntries(std::vector<Entry>& entries, bool inSlotOrder, std::vector<Entry>& spare) {
  if (entries.size() < 256) {
    std::sort(entries.begin(), entries.end(), entryLess);
    return;
  }
  for (unsigned shift = 0; !inSlotOrder && shift < 32; shift += 8) {
    radixPass(entries, spare, [shift](const Entry& entry) { return static_cast<std::size_t>((entry.slot >> shift) & 255); });
  }
  radixPass(entries, spare, [](const Entry& entry) { return static_cast<std::size_t>(entry.length); });
  for (unsigned shift = 0; shift < 64; shift += 8) {
    radixPass(entries, spare, [shift](const Entry& entry) { return static_cast<std::size_t>((entry.bytes >> shift) & 255); });
  }
}

}  // namespace unmarkify::markup::windows1252
