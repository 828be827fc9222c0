// The slots of a text's storage that still hold a byte of the text, for the
// entity decoder, which removes bytes by marking their slots.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace unmarkify::markup::windows1252 {

// No slot: what next() and previous() give when there is none.
inline constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

// Which slots of the storage still hold a byte of the text. Slots are removed
// one at a time. Above the bit per slot, each level keeps a bit per word
// of the level below telling whether that word has a slot left, so the next
// and the previous slot left are found in a few steps however many are gone.
class LiveSlots {
 public:
  explicit LiveSlots(std::size_t count) {
    std::vector<std::uint64_t> bottom((count + 63) / 64, ~std::uint64_t{0});
    if (count % 64 != 0) bottom.back() = (std::uint64_t{1} << (count % 64)) - 1;
    levels_.push_back(std::move(bottom));
    while (levels_.back().size() > 1) {
      const std::vector<std::uint64_t>& below = levels_.back();
      std::vector<std::uint64_t> above((below.size() + 63) / 64, 0);
      for (std::size_t w = 0; w < below.size(); ++w) {
        if (below[w] != 0) above[w / 64] |= std::uint64_t{1} << (w % 64);
      }
      levels_.push_back(std::move(above));
    }
  }

  // Which of the 64 slots from `slot` on are left, the first in the lowest
  // bit; slots past the storage are not.
  std::uint64_t bitsFrom(std::size_t slot) const {
    const std::vector<std::uint64_t>& words = levels_[0];
    const std::size_t w = slot / 64;
    const std::size_t shift = slot % 64;
    std::uint64_t bits = words[w] >> shift;
    if (shift != 0 && w + 1 < words.size()) bits |= words[w + 1] << (64 - shift);
    return bits;
  }

  void remove(std::size_t slot) {
    for (std::vector<std::uint64_t>& level : levels_) {
      std::uint64_t& word = level[slot / 64];
      word &= ~(std::uint64_t{1} << (slot % 64));
      if (word != 0) return;
      slot /= 64;
    }
  }

  // The first slot left at or after `slot`, or kNoSlot.
  std::size_t next(std::size_t slot) const {
    std::size_t level = 0;
    for (;; ++level) {
      if (level == levels_.size()) return kNoSlot;
      const std::vector<std::uint64_t>& words = levels_[level];
      const std::size_t w = slot / 64;
      if (w >= words.size()) return kNoSlot;
      const std::uint64_t bits = words[w] & (~std::uint64_t{0} << (slot % 64));
      if (bits != 0) {
        slot = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        break;
      }
      slot = w + 1;
    }
    while (level > 0) {
      --level;
      slot = slot * 64 + static_cast<std::size_t>(std::countr_zero(levels_[level][slot]));
    }
    return slot;
  }

  // The last slot left at or before `slot` (which lies within the storage), or kNoSlot.
  std::size_t previous(std::size_t slot) const {
    std::size_t level = 0;
    for (;; ++level) {
      if (level == levels_.size()) return kNoSlot;
      const std::size_t w = slot / 64;
      const std::uint64_t bits = levels_[level][w] & (~std::uint64_t{0} >> (63 - slot % 64));
      if (bits != 0) {
        slot = w * 64 + 63 - static_cast<std::size_t>(std::countl_zero(bits));
        break;
      }
      if (w == 0) return kNoSlot;
      slot = w - 1;
    }
    while (level > 0) {
      --level;
      slot = slot * 64 + 63 - static_cast<std::size_t>(std::countl_zero(levels_[level][slot]));
    }
    return slot;
  }

  const std::vector<std::uint64_t>& bottom() const { return levels_[0]; }

  // The bytes its levels hold.
  std::size_t bytes() const {
    std::size_t total = 0;
    for (const std::vector<std::uint64_t>& level : levels_) total += level.capacity() * sizeof(std::uint64_t);
    return total;
  }

 private:
  std::vector<std::vector<std::uint64_t>> levels_;
};

}  // namespace unmarkify::markup::windows1252
