#include "markup/entity_decoder.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace markup {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// "&", the byte after it, up to six more and the ";".
constexpr std::size_t kLongestReference = 9;

// The slots of up to kLongestReference bytes of the text, in order.
using Window = std::array<std::size_t, kLongestReference>;

// Which slots of the original storage still hold a byte of the text. Slots are
// only ever removed. Above the bit per slot, each level keeps a bit per word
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

  bool contains(std::size_t slot) const { return ((levels_[0][slot / 64] >> (slot % 64)) & 1) != 0; }

  // Whether the `count` slots from `slot` on are all left (count <= 64, and
  // they lie within the storage).
  bool allLeft(std::size_t slot, std::size_t count) const {
    const std::vector<std::uint64_t>& words = levels_[0];
    const std::size_t w = slot / 64;
    const std::size_t shift = slot % 64;
    std::uint64_t bits = words[w] >> shift;
    if (shift != 0 && w + 1 < words.size()) bits |= words[w + 1] << (64 - shift);
    const std::uint64_t wanted = count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
    return (bits & wanted) == wanted;
  }

  void remove(std::size_t slot) {
    for (std::vector<std::uint64_t>& level : levels_) {
      std::uint64_t& word = level[slot / 64];
      word &= ~(std::uint64_t{1} << (slot % 64));
      if (word != 0) return;
      slot /= 64;
    }
  }

  // The first slot left at or after `slot`, or kNone.
  std::size_t next(std::size_t slot) const {
    std::size_t level = 0;
    for (;; ++level) {
      if (level == levels_.size()) return kNone;
      const std::vector<std::uint64_t>& words = levels_[level];
      const std::size_t w = slot / 64;
      if (w >= words.size()) return kNone;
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

  // The last slot left at or before `slot` (which lies within the storage), or kNone.
  std::size_t previous(std::size_t slot) const {
    std::size_t level = 0;
    for (;; ++level) {
      if (level == levels_.size()) return kNone;
      const std::size_t w = slot / 64;
      const std::uint64_t bits = levels_[level][w] & (~std::uint64_t{0} >> (63 - slot % 64));
      if (bits != 0) {
        slot = w * 64 + 63 - static_cast<std::size_t>(std::countl_zero(bits));
        break;
      }
      if (w == 0) return kNone;
      slot = w - 1;
    }
    while (level > 0) {
      --level;
      slot = slot * 64 + 63 - static_cast<std::size_t>(std::countl_zero(levels_[level][slot]));
    }
    return slot;
  }

  const std::vector<std::uint64_t>& bottom() const { return levels_[0]; }

 private:
  std::vector<std::vector<std::uint64_t>> levels_;
};

// Where a "&" is filed: the bytes after it as far as any pattern that can match
// there reaches, that is up to the first ";" from the third byte of the window
// on, and at most eight. Packed big-endian and zero-padded, so that the order
// of the numbers, with the byte count breaking ties, is the order of the texts.
struct Key {
  std::uint64_t bytes = 0;
  std::uint8_t length = 0;
};

// `window` starts with "&" and has `size` bytes, at most kLongestReference.
Key keyOf(const char* window, std::size_t size) {
  Key key;
  for (std::size_t i = 1; i < size; ++i) {
    key.bytes |= std::uint64_t{static_cast<unsigned char>(window[i])} << (8 * (8 - i));
    key.length = static_cast<std::uint8_t>(i);
    if (i >= 2 && window[i] == ';') break;
  }
  return key;
}

// A "&" slot filed under its key. An entry of the ordered array that a search
// has used up is dropped: its slot then names a later index of the array from
// which the entries still kept go on.
struct Entry {
  std::uint64_t bytes;
  std::uint32_t slot;
  std::uint8_t length;
  bool dropped;
};

bool keyLess(const Entry& a, const Entry& b) {
  return a.bytes != b.bytes ? a.bytes < b.bytes : a.length < b.length;
}

struct EntryLess {
  bool operator()(const Entry& a, const Entry& b) const {
    if (a.bytes != b.bytes) return a.bytes < b.bytes;
    if (a.length != b.length) return a.length < b.length;
    return a.slot < b.slot;
  }
};

bool sameEntry(const Entry& a, const Entry& b) {
  return a.bytes == b.bytes && a.length == b.length && a.slot == b.slot;
}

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

// Sorts the entries in the order of EntryLess; when they come in slot order
// already, only by key. A radix sort: the inputs are long, often nearly sorted
// and full of equal keys, where a comparison sort gains nothing.
void sortEntries(std::vector<Entry>& entries, bool inSlotOrder) {
  std::vector<Entry> spare;
  for (unsigned shift = 0; !inSlotOrder && shift < 32; shift += 8) {
    radixPass(entries, spare, [shift](const Entry& entry) { return static_cast<std::size_t>((entry.slot >> shift) & 255); });
  }
  radixPass(entries, spare, [](const Entry& entry) { return static_cast<std::size_t>(entry.length); });
  for (unsigned shift = 0; shift < 64; shift += 8) {
    radixPass(entries, spare, [shift](const Entry& entry) { return static_cast<std::size_t>((entry.bytes >> shift) & 255); });
  }
}

// Keys sampled per tier for searching the ordered array.
constexpr std::size_t kStride = 32;

// Below this many entries the recent ones are never merged into the array.
constexpr std::size_t kRecentLimit = 4096;

// One occurrence: the slots of its first and of its last byte.
struct Occurrence {
  std::uint32_t first;
  std::uint32_t last;
};

// Puts the occurrences in text order. Those filed under one key come in text
// order already, and most long lists come from one key.
void sortBySlot(std::vector<Occurrence>& found) {
  const auto before = [](const Occurrence& a, const Occurrence& b) { return a.first < b.first; };
  if (!std::is_sorted(found.begin(), found.end(), before)) std::sort(found.begin(), found.end(), before);
}

// The text stays in its own storage. A replacement writes its byte over the
// "&" that begins an occurrence, or removes that slot, and removes the other
// slots of the occurrence; removed slots are set to NUL, so a byte search for
// "&" finds only slots that are left. The text is thus always the slots left,
// in their order, and no "&" ever appears in a slot that did not hold one.
//
// Every "&" left is filed under the key of its window (the bytes left from it
// on). The occurrences of a pattern, which starts with "&", are the "&" slots
// whose window starts with the pattern, and these are filed under the keys
// from the pattern to the pattern followed by 0xFF bytes. A window changes
// only when a byte in it is removed or rewritten, so after each replacement
// the "&" slots among the eight before each occurrence, and the occurrence's
// own first slot when it is rewritten to "&", are filed again. Entries that no
// longer match their slot are skipped when met and dropped on the way.
class Decoder {
 public:
  Decoder(std::string& text, ReferenceValue valueOf)
      : text_(text), bytes_(text.data()), size_(text.size()), live_(size_), valueOf_(valueOf) {}

  // Decodes from the "&" at `from` on; the text holds every slot still.
  void run(std::size_t from) {
    Window slots{};
    while (from < size_) {
      const void* hit = std::memchr(bytes_ + from, '&', size_ - from);
      if (hit == nullptr) break;
      const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes_);
      const std::size_t count = window(at, kLongestReference, slots);
      std::size_t end = 0;
      for (std::size_t i = 2; i < count; ++i) {
        if (bytes_[slots[i]] == ';') {
          end = i;
          break;
        }
      }
      if (end == 0) {
        from = at + 1;  // no reference starts here; removed slots hold no "&"
        continue;
      }
      std::string reference(end + 1, '\0');
      for (std::size_t i = 0; i <= end; ++i) reference[i] = bytes_[slots[i]];
      const std::string value = valueOf_(reference[1], std::string_view(reference).substr(2));
      if (!filed_) fileEveryAmpersand();
      removedBeforeCursor_ = 0;
      replaceEverywhere(reference, value, at);
      reference.pop_back();
      replaceEverywhere(reference, value, at);
      // The search goes on one position after the place where the reference
      // began: that position moved back by the bytes removed before it.
      std::size_t next = at;
      std::size_t steps = removedBeforeCursor_ + (live_.contains(at) ? 1 : 2);
      while (steps > 0 && next != kNone) {
        next = next + 1 < size_ ? live_.next(next + 1) : kNone;
        --steps;
      }
      if (next == kNone) break;
      from = next;
    }
    compact();
  }

 private:
  // Fills `slots` with the slots of up to `limit` bytes from `slot` on and
  // returns how many there are.
  std::size_t window(std::size_t slot, std::size_t limit, Window& slots) const {
    if (slot + limit <= size_ && live_.allLeft(slot, limit)) {
      for (std::size_t i = 0; i < limit; ++i) slots[i] = slot + i;
      return limit;
    }
    std::size_t count = 0;
    while (count < limit && slot != kNone) {
      slots[count++] = slot;
      slot = slot + 1 < size_ ? live_.next(slot + 1) : kNone;
    }
    return count;
  }

  Key currentKey(std::size_t slot) const {
    Window slots{};
    const std::size_t count = window(slot, kLongestReference, slots);
    std::array<char, kLongestReference> bytes{};
    for (std::size_t i = 0; i < count; ++i) bytes[i] = bytes_[slots[i]];
    return keyOf(bytes.data(), count);
  }

  Entry entryFor(std::size_t slot) const {
    const Key key = currentKey(slot);
    return Entry{key.bytes, static_cast<std::uint32_t>(slot), key.length, false};
  }

  bool stillFiled(const Entry& entry) const {
    if (bytes_[entry.slot] != '&') return false;
    const Key key = currentKey(entry.slot);
    return key.bytes == entry.bytes && key.length == entry.length;
  }

  // The first search: nothing has been removed yet, so every window is the
  // bytes that follow its "&".
  void fileEveryAmpersand() {
    filed_ = true;
    const char* const end = bytes_ + size_;
    sorted_.reserve(static_cast<std::size_t>(std::count(static_cast<const char*>(bytes_), end, '&')));
    for (const char* p = bytes_; p < end; ++p) {
      p = static_cast<const char*>(std::memchr(p, '&', static_cast<std::size_t>(end - p)));
      if (p == nullptr) break;
      const std::size_t slot = static_cast<std::size_t>(p - bytes_);
      const Key key = keyOf(p, std::min(kLongestReference, size_ - slot));
      sorted_.push_back(Entry{key.bytes, static_cast<std::uint32_t>(slot), key.length, false});
    }
    sortEntries(sorted_, true);
    sampleSorted();
  }

  // Samples every kStride-th key of the ordered array, and every kStride-th
  // of those, and so on, so that a search touches a few short stretches of
  // memory instead of halving its way through the whole array.
  void sampleSorted() {
    samples_.clear();
    const std::vector<Entry>* below = &sorted_;
    while (below->size() > kStride) {
      std::vector<Entry> tier;
      tier.reserve(below->size() / kStride + 1);
      for (std::size_t i = 0; i < below->size(); i += kStride) tier.push_back((*below)[i]);
      samples_.push_back(std::move(tier));
      below = &samples_.back();
    }
  }

  // The first index of the ordered array whose key is not less than that of `key`.
  std::size_t lowerBound(const Entry& key) const {
    std::size_t low = 0;
    std::size_t high = samples_.empty() ? sorted_.size() : samples_.back().size();
    for (std::size_t tier = samples_.size(); tier-- > 0;) {
      const std::vector<Entry>& entries = samples_[tier];
      const std::size_t at = static_cast<std::size_t>(
          std::lower_bound(entries.begin() + static_cast<std::ptrdiff_t>(low), entries.begin() + static_cast<std::ptrdiff_t>(high), key, keyLess) -
          entries.begin());
      // Entry `at` of this tier is entry at * kStride of the one below.
      const std::size_t belowSize = tier == 0 ? sorted_.size() : samples_[tier - 1].size();
      low = at == 0 ? 0 : (at - 1) * kStride + 1;
      high = std::min(at * kStride + 1, belowSize);
    }
    return static_cast<std::size_t>(
        std::lower_bound(sorted_.begin() + static_cast<std::ptrdiff_t>(low), sorted_.begin() + static_cast<std::ptrdiff_t>(high), key, keyLess) -
        sorted_.begin());
  }

  // The first index at or after `index` whose entry is kept, or the size of the
  // array; every dropped entry on the way is pointed straight at it.
  std::size_t keptFrom(std::size_t index) {
    std::size_t kept = index;
    while (kept < sorted_.size() && sorted_[kept].dropped) kept = sorted_[kept].slot;
    while (index != kept) {
      const std::size_t next = sorted_[index].slot;
      sorted_[index].slot = static_cast<std::uint32_t>(kept);
      index = next;
    }
    return kept;
  }

  // Adds the slot to `found` when the text from it starts with the pattern.
  void consider(std::size_t slot, const std::string& pattern, std::vector<Occurrence>& found) const {
    if (bytes_[slot] != '&') return;
    Window slots{};
    const std::size_t count = window(slot, pattern.size(), slots);
    if (count < pattern.size()) return;
    for (std::size_t i = 1; i < count; ++i) {
      if (bytes_[slots[i]] != pattern[i]) return;
    }
    found.push_back(Occurrence{static_cast<std::uint32_t>(slot), static_cast<std::uint32_t>(slots[count - 1])});
  }

  // Every occurrence of the pattern (which starts with "&" and whose key is
  // the whole pattern), overlapping ones included, in text order. Every entry
  // filed under the pattern's keys is used up: each slot found is removed or
  // rewritten by the replacement, and any other entry there no longer matches
  // its slot.
  void findOccurrences(const std::string& pattern, std::vector<Occurrence>& found) {
    const Key low = keyOf(pattern.data(), pattern.size());
    const std::uint64_t high = low.bytes | (low.length == 8 ? 0 : ~std::uint64_t{0} >> (8 * low.length));
    const Entry from{low.bytes, 0, low.length, false};
    found.clear();

    const std::size_t start = lowerBound(from);
    for (std::size_t index = keptFrom(start); index < sorted_.size() && sorted_[index].bytes <= high;
         index = keptFrom(index + 1)) {
      Entry& entry = sorted_[index];
      consider(entry.slot, pattern, found);
      entry.dropped = true;
      entry.slot = static_cast<std::uint32_t>(index + 1);
    }
    keptFrom(start);

    for (auto it = recent_.lower_bound(from); it != recent_.end() && it->bytes <= high;) {
      consider(it->slot, pattern, found);
      it = recent_.erase(it);
    }

    sortBySlot(found);
    found.erase(std::unique(found.begin(), found.end(),
                            [](const Occurrence& a, const Occurrence& b) { return a.first == b.first; }),
                found.end());
  }

  void remove(std::size_t slot, std::size_t cursor) {
    bytes_[slot] = '\0';
    live_.remove(slot);
    ++removed_;
    if (slot < cursor) ++removedBeforeCursor_;
  }

  // One whole-text replacement of the pattern by the value (at most one byte).
  // The occurrences are those of the text as the call receives it, taken from
  // the front without overlap; the bytes it joins or writes are searched by
  // later calls only. `cursor` is the slot of the reference being decoded.
  void replaceEverywhere(const std::string& pattern, const std::string& value, std::size_t cursor) {
    std::vector<Occurrence>& picks = picks_;
    findOccurrences(pattern, picks);
    std::size_t kept = 0;
    for (const Occurrence& occurrence : picks) {
      // One that begins inside the previous one is removed with it.
      if (kept > 0 && occurrence.first <= picks[kept - 1].last) continue;
      picks[kept++] = occurrence;
    }
    picks.resize(kept);
    for (const Occurrence& occurrence : picks) {
      for (std::size_t slot = live_.next(occurrence.first + 1); slot != kNone && slot <= occurrence.last;
           slot = slot + 1 < size_ ? live_.next(slot + 1) : kNone) {
        remove(slot, cursor);
      }
      if (value.empty()) {
        remove(occurrence.first, cursor);
      } else {
        bytes_[occurrence.first] = value[0];
      }
    }
    refile(picks, value == "&");
  }

  // Files again every "&" whose window the replacements changed: those among
  // the eight slots left before each occurrence, and the occurrence's own
  // first slot when it now holds "&".
  void refile(const std::vector<Occurrence>& picks, bool firstIsAmpersand) {
    std::vector<Entry>& batch = batch_;
    batch.clear();
    std::size_t done = 0;  // slots below this one are filed already
    std::array<std::size_t, kLongestReference - 1> before{};
    for (const Occurrence& occurrence : picks) {
      std::size_t count = 0;
      for (std::size_t slot = occurrence.first; count < before.size() && slot > done;) {
        slot = live_.previous(slot - 1);
        if (slot == kNone || slot < done) break;
        before[count++] = slot;
      }
      while (count > 0) {
        const std::size_t slot = before[--count];
        if (bytes_[slot] == '&') batch.push_back(entryFor(slot));
      }
      if (firstIsAmpersand) batch.push_back(entryFor(occurrence.first));
      done = occurrence.first + 1;
    }
    add(batch);
  }

  void add(const std::vector<Entry>& batch) {
    if (batch.size() + recent_.size() <= std::max(kRecentLimit, sorted_.size() / 4)) {
      recent_.insert(batch.begin(), batch.end());
      return;
    }
    // Everything into one new ordered array, leaving out what no longer
    // matches its slot: paid for by the entries added since the last time.
    std::size_t kept = 0;
    for (const Entry& entry : sorted_) {
      if (!entry.dropped && stillFiled(entry)) sorted_[kept++] = entry;
    }
    sorted_.resize(kept);
    for (const Entry& entry : recent_) {
      if (stillFiled(entry)) sorted_.push_back(entry);
    }
    recent_.clear();
    sorted_.insert(sorted_.end(), batch.begin(), batch.end());
    sortEntries(sorted_, false);
    sorted_.erase(std::unique(sorted_.begin(), sorted_.end(), sameEntry), sorted_.end());
    sampleSorted();
  }

  // Moves the slots left to the front and cuts the text to them.
  void compact() {
    if (removed_ == 0) return;
    const std::vector<std::uint64_t>& words = live_.bottom();
    std::size_t kept = 0;
    for (std::size_t w = 0; w < words.size(); ++w) {
      std::uint64_t bits = words[w];
      if (bits == ~std::uint64_t{0}) {
        std::memmove(bytes_ + kept, bytes_ + w * 64, 64);
        kept += 64;
        continue;
      }
      while (bits != 0) {
        bytes_[kept++] = bytes_[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))];
        bits &= bits - 1;
      }
    }
    text_.resize(kept);
  }

  std::string& text_;
  char* bytes_;
  std::size_t size_;
  LiveSlots live_;
  ReferenceValue valueOf_;
  std::vector<Entry> sorted_;
  std::vector<std::vector<Entry>> samples_;
  std::set<Entry, EntryLess> recent_;
  // Buffers kept from one replacement to the next.
  std::vector<Occurrence> picks_;
  std::vector<Entry> batch_;
  bool filed_ = false;
  std::size_t removed_ = 0;
  std::size_t removedBeforeCursor_ = 0;
};

// Replaces every occurrence of the pattern by the value, which is shorter,
// taking the occurrences from the front without overlap as the text was
// before the call. In place: the bytes kept move towards the front, behind
// the search, which reads only bytes not yet moved.
void replaceInPlace(std::string& text, const std::string& pattern, const std::string& value) {
  const std::string_view original(text);
  std::size_t at = original.find(pattern);
  if (at == std::string_view::npos) return;
  char* const bytes = text.data();
  std::size_t read = 0;
  std::size_t write = 0;
  for (; at != std::string_view::npos; at = original.find(pattern, read)) {
    std::memmove(bytes + write, bytes + read, at - read);
    write += at - read;
    if (!value.empty()) bytes[write++] = value[0];
    read = at + pattern.size();
  }
  std::memmove(bytes + write, bytes + read, text.size() - read);
  text.resize(write + text.size() - read);
}

}  // namespace

void decodeReferences(std::string& text, ReferenceValue valueOf, std::size_t wholeTextPasses) {
  // A reference needs a "&" and a ";" after it; no replacement makes either
  // from nothing.
  std::size_t at = text.find('&');
  if (at == std::string::npos || text.find(';', at) == std::string::npos) return;
  // The first references are replaced by whole-text passes, which are cheaper
  // than filing every "&" as long as there are few of them.
  std::size_t budget = wholeTextPasses * text.size();
  for (; at != std::string::npos; at = text.find('&', at + 1)) {
    const std::size_t reach = std::min(text.size(), at + kLongestReference);
    const void* closing = at + 2 < reach ? std::memchr(text.data() + at + 2, ';', reach - at - 2) : nullptr;
    if (closing == nullptr) continue;
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(closing) - text.data());
    if (2 * text.size() > budget) {
      Decoder(text, valueOf).run(at);
      return;
    }
    budget -= 2 * text.size();
    const std::string value = valueOf(text[at + 1], std::string_view(text).substr(at + 2, end - at - 1));
    std::string reference = text.substr(at, end - at + 1);
    replaceInPlace(text, reference, value);
    reference.pop_back();
    replaceInPlace(text, reference, value);
  }
}

}  // namespace markup
