// The "&" slots whose keys have changed since the entity decoder last filed
// them in its index, each with its key as it is now, waiting to be filed.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "markup/references/windows1252/entity_keys.hpp"

namespace unmarkify::markup::windows1252 {

// One entry a slot, found by its slot through a hash table and by the first
// byte of its key through a list a byte: a search for a pattern looks only at
// the entries whose keys start as it does. A slot whose key changes again
// while it waits keeps one entry, under its last key, so that it is filed
// once however often its key changed meanwhile.
class PendingEntries {
 public:
  // The entries, and the places in the lists by first byte that entries
  // whose first byte changed have taken besides: what the set holds.
  std::size_t size() const { return entries_.size() + relisted_; }

  // The entries looked at by searches since the set was last emptied.
  std::size_t looked() const { return looked_; }

  // The bytes the set holds.
  std::size_t bytes() const {
    std::size_t total = entries_.capacity() * sizeof(Entry) + table_.capacity() * sizeof(std::uint32_t);
    for (const std::vector<std::uint32_t>& list : byFirst_) total += list.capacity() * sizeof(std::uint32_t);
    return total;
  }

  bool holds(std::uint32_t slot) const { return table_.empty() ? false : table_[find(slot)] != kNone; }

  // Puts the entry in, or gives its slot the entry's key when it is in already.
  void put(const Entry& entry) {
    if (2 * (entries_.size() + 1) > table_.size()) grow();
    const std::size_t at = find(entry.slot);
    if (table_[at] == kNone) {
      table_[at] = static_cast<std::uint32_t>(entries_.size());
      entries_.push_back(entry);
      byFirst_[firstByte(entry)].push_back(table_[at]);
      return;
    }
    Entry& held = entries_[table_[at]];
    if (firstByte(held) != firstByte(entry)) {
      byFirst_[firstByte(entry)].push_back(table_[at]);
      ++relisted_;
    }
    held = entry;  // the list of its old first byte drops it when it is next walked
  }

  // Calls visit(entry) for every entry whose key is at least `low` and whose
  // key's bytes are at most `high`, where both keys start with the same byte.
  template <typename Visit>
  void forEachIn(const Key& low, std::uint64_t high, Visit visit) {
    const std::size_t first = static_cast<std::size_t>(low.bytes >> 56);
    std::vector<std::uint32_t>& list = byFirst_[first];
    std::size_t kept = 0;
    for (const std::uint32_t id : list) {
      const Entry& entry = entries_[id];
      if (firstByte(entry) != first) continue;
      list[kept++] = id;
      const bool atLeastLow = entry.bytes != low.bytes ? entry.bytes > low.bytes : entry.length >= low.length;
      if (atLeastLow && entry.bytes <= high) visit(entry);
    }
    looked_ += list.size();
    list.resize(kept);
  }

  // Hands every entry over, after those in `entries`, and empties the set.
  // The set is emptied often, mostly when it holds a few entries: the table
  // starts again at the size that these needed, and a list that grew long
  // gives its storage back.
  void takeAll(std::vector<Entry>& entries) {
    entries.insert(entries.end(), entries_.begin(), entries_.end());
    table_.assign(std::max(kSmallestTable, std::bit_ceil(2 * entries_.size())), kNone);
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(table_.size()));
    entries_.clear();
    for (std::vector<std::uint32_t>& list : byFirst_) {
      list.clear();
      if (list.capacity() > kLongestKeptList) list.shrink_to_fit();
    }
    relisted_ = 0;
    looked_ = 0;
  }

 private:
  static constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);
  // The set is emptied every few references, mostly with few entries: a
  // table of 1024 ids (4 KB) and lists kept up to 4096 ids each (4 MB for
  // the 256) are not allocated anew each time, and what they keep is little
  // beside the 147 MB peaks of amp-unknown and numeric-amp at 64 MB.
  static constexpr std::size_t kSmallestTable = 1024;
  static constexpr std::size_t kLongestKeptList = 4096;

  static std::size_t firstByte(const Entry& entry) { return static_cast<std::size_t>(entry.bytes >> 56); }

  // Where the slot is in the table, or the empty place where it would go.
  // The place comes from the high bits of a multiplicative hash, which all
  // bits of the slot reach.
  std::size_t find(std::uint32_t slot) const {
    const std::size_t mask = table_.size() - 1;
    std::size_t at = static_cast<std::size_t>((slot * 0x9E3779B97F4A7C15ULL) >> shift_);
    while (table_[at] != kNone && entries_[table_[at]].slot != slot) at = (at + 1) & mask;
    return at;
  }

  void grow() {
    table_.assign(table_.empty() ? kSmallestTable : 2 * table_.size(), kNone);
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(table_.size()));
    for (std::size_t id = 0; id < entries_.size(); ++id) table_[find(entries_[id].slot)] = static_cast<std::uint32_t>(id);
  }

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> table_;  // ids into entries_, by slot
  std::array<std::vector<std::uint32_t>, 256> byFirst_;
  unsigned shift_ = 64;
  std::size_t relisted_ = 0;
  std::size_t looked_ = 0;
};

// Entries in two generations: an entry is put in the older when its slot
// waits there, in the younger otherwise. Taking the older hands it over and
// makes the younger the older, so an entry waits from one taking of the
// older to the second after it.
class WaitingEntries {
 public:
  std::size_t size() const { return generations_[0].size() + generations_[1].size(); }

  std::size_t looked() const { return generations_[0].looked() + generations_[1].looked(); }

  std::size_t bytes() const { return generations_[0].bytes() + generations_[1].bytes(); }

  bool holds(std::uint32_t slot) const { return generations_[0].holds(slot) || generations_[1].holds(slot); }

  void put(const Entry& entry) {
    PendingEntries& older = generations_[1 - younger_];
    (older.holds(entry.slot) ? older : generations_[younger_]).put(entry);
  }

  template <typename Visit>
  void forEachIn(const Key& low, std::uint64_t high, Visit visit) {
    for (PendingEntries& generation : generations_) generation.forEachIn(low, high, visit);
  }

  // Hands the older generation over, after the entries in `entries`.
  void takeOlder(std::vector<Entry>& entries) {
    generations_[1 - younger_].takeAll(entries);
    younger_ = 1 - younger_;
  }

  // Hands every entry over, after the entries in `entries`.
  void takeAll(std::vector<Entry>& entries) {
    for (PendingEntries& generation : generations_) generation.takeAll(entries);
  }

 private:
  std::array<PendingEntries, 2> generations_;
  std::size_t younger_ = 0;
};

}  // namespace unmarkify::markup::windows1252
