// The slots where the entity decoder found the occurrences of one pattern,
// handed back in text order.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace unmarkify::markup::windows1252 {

// A set of slots of a storage of `size` slots, walked in increasing order. A
// list while it holds fewer than one slot per kSpacing of the storage, a bit
// per slot beyond that: a pattern that occurs all over a long text then takes
// an eighth of a byte per slot of the storage, and walking the bits costs no
// more than a word per kSpacing / 64 slots found.
class FoundSlots {
 public:
  // ngt-numeric, whose closing "&nGt" takes every "&nGt" at once, peaked at
  // 218 MB at 64 MB with a list of every occurrence and at 162 MB with bits
  // beyond one per 64 slots: there a list and the bits cost the same.
  static constexpr std::size_t kSpacing = 64;

  // Empties the set for a storage of `size` slots.
  void reset(std::size_t size) {
    size_ = size;
    list_.clear();
    bits_ = std::vector<std::uint64_t>();
  }

  void add(std::uint32_t slot) {
    if (!bits_.empty()) {
      bits_[slot / 64] |= std::uint64_t{1} << (slot % 64);
      return;
    }
    list_.push_back(slot);
    if (list_.size() < size_ / kSpacing + 1) return;
    bits_.assign((size_ + 63) / 64, 0);
    for (const std::uint32_t listed : list_) bits_[listed / 64] |= std::uint64_t{1} << (listed % 64);
    list_ = std::vector<std::uint32_t>();
  }

  // The bytes the set holds.
  std::size_t bytes() const { return list_.capacity() * sizeof(std::uint32_t) + bits_.capacity() * sizeof(std::uint64_t); }

  // Whether the set holds the slot; while forEach walks the set.
  bool contains(std::uint32_t slot) const {
    if (!bits_.empty()) return ((bits_[slot / 64] >> (slot % 64)) & 1) != 0;
    return std::binary_search(list_.begin(), list_.end(), slot);
  }

  // Calls visit(slot) for every slot in the set, in increasing order.
  template <typename Visit>
  void forEach(Visit visit) {
    if (bits_.empty()) {
      // Slots taken under one key come in order already, and most long lists come from one key.
      if (!std::is_sorted(list_.begin(), list_.end())) std::sort(list_.begin(), list_.end());
      for (const std::uint32_t slot : list_) visit(slot);
      return;
    }
    for (std::size_t w = 0; w < bits_.size(); ++w) {
      for (std::uint64_t word = bits_[w]; word != 0; word &= word - 1) {
        visit(static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(word))));
      }
    }
  }

 private:
  std::size_t size_ = 0;
  std::vector<std::uint32_t> list_;
  std::vector<std::uint64_t> bits_;
};

}  // namespace unmarkify::markup::windows1252
