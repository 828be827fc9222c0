#include "markup/references/windows1252/decoder.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "markup/references/windows1252/found_slots.hpp"
#include "markup/references/windows1252/live_slots.hpp"
#include "markup/references/windows1252/pending_entries.hpp"
#include "markup/references/windows1252/radix_sort.hpp"
#include "markup/references/windows1252/entity_keys.hpp"
#include "markup/references/windows1252/slot_tree.hpp"
#include "text/find_byte.hpp"

namespace unmarkify::markup::windows1252 {

namespace {

// The slots of up to kLongestEntity bytes of the text, in order.
using Window = std::array<std::size_t, kLongestEntity>;

// Groups that the first filing sorts one at a time, and the entries sampled
// to pick the ranges of their keys. Beside the slots only one group of
// whole entries and the sort's copy of it take room: on numeric-refs at
// 64 MB, sorting every entry at once peaked at 388 MB, 8 groups by their
// first two bytes at 321 MB, and 64 groups from a sample of 4096 (with the
// slots alone in the leaves) at 117 MB in 1.15 s, against 1.66 s before.
constexpr std::size_t kFilingGroups = 64;
constexpr std::size_t kSampleSize = 4096;

// Entries made by replacements wait to be filed for kWait to 2 kWait
// references, so that a "&" whose key changes again meanwhile, as the "&"
// bytes of a run before one reference after another do, is filed once under
// its last key: at 64 MB, amp-unknown took 7.3 s against 12.5 s filing at
// once, numeric-amp 4.0 against 6.2. Waiting longer costs more than it
// saves: the text about the slot of an entry is no longer in the caches
// when it is filed, and ngt-numeric's insertions took 5.4 Gcycles in one
// large batch against 3.6 filing at once. They are filed earlier once there
// are at least kBatch and at least a kBatchShare-th of the index (with a
// 32nd, the peaks on amp-unknown and numeric-amp were 165 and 166 MB; with a
// 512th, 147 and 147), or once searches have looked at each kLooksPerEntry
// times on average, which keeps the searches' work linear.
constexpr std::size_t kWait = 8;
constexpr std::size_t kBatch = 4096;
constexpr std::size_t kBatchShare = 512;
constexpr std::size_t kLooksPerEntry = 16;

// The bits of `n` mixed (splitmix64's finish), so that sampling every
// step-th number of them follows no period of the text: sampling every
// step-th "&" of "&nGt&#NNNNN;" with an even step meets one kind of "&" only,
// and the other half of the entries then falls in one group.
std::uint64_t scrambled(std::uint64_t n) {
  n += 0x9E3779B97F4A7C15ULL;
  n = (n ^ (n >> 30)) * 0xBF58476D1CE4E5B9ULL;
  n = (n ^ (n >> 27)) * 0x94D049BB133111EBULL;
  return n ^ (n >> 31);
}

// One occurrence: the slots of its first and of its last byte.
struct Occurrence {
  std::uint32_t first;
  std::uint32_t last;
};

// The text stays in its own storage. A replacement writes its value over the
// first slots of an occurrence and removes the rest; removed slots are set to
// NUL, so a byte search for "&" finds only slots that are left. The text is
// thus always the slots left, in their order; a value is at most one byte, so
// it always fits in the slots of its occurrence.
//
// Every "&" left is filed under the key of its window (the bytes left from it
// on), and under nothing else: the index holds its slot alone and reads the
// key from the text. The occurrences of a pattern, which starts with "&", are
// the "&" slots whose window starts with the pattern, and these are filed
// under the keys from the pattern to the pattern followed by 0xFF bytes. A
// window changes only when a byte in it is removed or rewritten, so before
// each occurrence is replaced, the "&" slots among the eight before it whose
// keys reach it and those inside it leave the index, and after it they and
// the "&" bytes of the value come back under their new keys.
class Decoder {
 public:
  Decoder(std::string& text, ValueOf valueOf, Costs& costs)
      : text_(text), bytes_(text.data()), size_(text.size()), live_(size_), valueOf_(valueOf), tree_(KeyOfSlot{this}),
        costs_(costs) {}

  // Decodes from the "&" at `from` on; the text holds every slot still.
  void run(std::size_t from) {
    Window slots{};
    while (from < size_) {
      const void* hit = text::findByte(bytes_ + from, '&', size_ - from);
      if (hit == nullptr) break;
      const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes_);
      const std::size_t count = window(at, kLongestEntity, slots);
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
      const EntityValue value = valueOf_(reference[1], std::string_view(reference).substr(2));
      if (!filed_) fileEveryAmpersand();
      cursor_ = at;
      removedBefore_ = 0;
      replaceEverywhere(reference, value);
      reference.pop_back();
      replaceEverywhere(reference, value);
      if (++references_ % kWait == 0) fileOlder();
      noteHeld(0);
      from = resumption();
      if (from == kNoSlot) break;
    }
    compact();
  }

 private:
  // What the index reads a slot's key with.
  struct KeyOfSlot {
    const Decoder* decoder;
    Key operator()(std::uint32_t slot) const { return decoder->currentKey(slot); }
  };

  // Fills `slots` with the slots of up to `limit` bytes from the slot left at
  // `slot` on and returns how many there are. They are mostly among the next
  // 64 slots, whose bits give them at once.
  std::size_t window(std::size_t slot, std::size_t limit, Window& slots) const {
    ++costs_.steps;
    std::uint64_t bits = live_.bitsFrom(slot);
    std::size_t count = std::min<std::size_t>(limit, std::countr_one(bits));
    for (std::size_t i = 0; i < count; ++i) slots[i] = slot + i;
    if (count == limit) return count;
    bits &= ~std::uint64_t{0} << count;
    for (; count < limit && bits != 0; bits &= bits - 1) slots[count++] = slot + static_cast<std::size_t>(std::countr_zero(bits));
    for (std::size_t base = slot + 64; count < limit && base < size_;) {
      bits = live_.bitsFrom(base);
      if (bits == 0) {
        base = live_.next(base);  // over a long stretch of removed slots at once
        if (base == kNoSlot) break;
        continue;
      }
      for (; count < limit && bits != 0; bits &= bits - 1) slots[count++] = base + static_cast<std::size_t>(std::countr_zero(bits));
      base += 64;
    }
    return count;
  }

  // The search goes on one position after the place where the reference
  // began, counted in the text as it now is. The first slot left at or after
  // that place has as many slots before it as the place had, less those
  // removed before it since.
  std::size_t resumption() const {
    std::size_t slot = live_.next(cursor_);
    for (std::size_t steps = 1 + removedBefore_; steps > 0 && slot != kNoSlot; --steps) {
      slot = slot + 1 < size_ ? live_.next(slot + 1) : kNoSlot;
    }
    return slot;
  }

  // The key of the "&" at `slot`, read straight from the storage when the
  // slots it takes in are all left, as they mostly are, and otherwise from
  // the first slots left among the next 64, gathered by their bits.
  Key currentKey(std::size_t slot) const {
    ++costs_.steps;
    std::uint64_t bits = live_.bitsFrom(slot);
    constexpr std::uint64_t kWhole = (std::uint64_t{1} << kLongestEntity) - 1;
    if ((bits & kWhole) == kWhole) return keyOfWhole(bytes_ + slot);
    std::array<char, kLongestEntity> gathered;
    std::size_t count = 0;
    for (; count < kLongestEntity && bits != 0; ++count, bits &= bits - 1) {
      gathered[count] = bytes_[slot + static_cast<std::size_t>(std::countr_zero(bits))];
    }
    if (count == kLongestEntity) return keyOfWhole(gathered.data());
    // Fewer are left among them: past a long stretch of removed slots, or at
    // the end of the text.
    Window slots{};
    const std::size_t length = window(slot, kLongestEntity, slots);
    for (std::size_t i = 0; i < length; ++i) gathered[i] = bytes_[slots[i]];
    return keyOf(gathered.data(), length);
  }

  Entry entryFor(std::size_t slot) const {
    const Key key = currentKey(slot);
    return Entry{key.bytes, static_cast<std::uint32_t>(slot), key.length};
  }

  // Whether the key of the "&" at `slot` takes in a slot at or after `from`:
  // a key that ends by its own bytes before a replacement stays as it was
  // filed. One cut short by the end of the text may have been longer.
  bool keyReaches(std::size_t slot, std::size_t from) const {
    Window slots{};
    const std::size_t count = window(slot, kLongestEntity, slots);
    if (count < kLongestEntity) return true;
    std::array<char, kLongestEntity> bytes{};
    for (std::size_t i = 0; i < count; ++i) bytes[i] = bytes_[slots[i]];
    return slots[keyOf(bytes.data(), count).length] >= from;
  }

  // Files every "&" left. The slots are dealt into groups by ranges of their
  // entries, from splitters picked from a sample, and each group is sorted by
  // key on its own where it lies, so that beside the slots only one group of
  // whole entries and the sort's copy of it take room. The sorted slots
  // become the leaves of the index.
  void fileEveryAmpersand() {
    filed_ = true;
    const std::size_t total = static_cast<std::size_t>(std::count(bytes_, bytes_ + size_, '&'));
    std::vector<Entry> splitters;
    const std::size_t step = total / kSampleSize + 1;
    std::size_t seen = 0;
    forEachAmpersand([&](std::size_t slot) {
      if (scrambled(seen++) % step == 0) splitters.push_back(entryFor(slot));
    });
    std::sort(splitters.begin(), splitters.end(), entryLess);
    const std::size_t groups = std::min(kFilingGroups, splitters.size() + 1);
    for (std::size_t g = 1; g < groups; ++g) splitters[g - 1] = splitters[g * splitters.size() / groups];
    splitters.resize(groups - 1);

    const auto groupOf = [&](std::size_t slot) {
      return static_cast<std::size_t>(std::upper_bound(splitters.begin(), splitters.end(), entryFor(slot), entryLess) -
                                      splitters.begin());
    };
    std::vector<std::size_t> starts(groups + 1);
    forEachAmpersand([&](std::size_t slot) { ++starts[groupOf(slot) + 1]; });
    for (std::size_t g = 0; g < groups; ++g) starts[g + 1] += starts[g];
    std::vector<std::uint32_t> sorted;
    sorted.reserve(2 * total);  // leaves that splits add go beyond; only what is written takes memory
    sorted.resize(total);
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    forEachAmpersand([&](std::size_t slot) { sorted[next[groupOf(slot)]++] = static_cast<std::uint32_t>(slot); });

    std::vector<Entry>& entries = batch_;
    std::size_t largest = 0;
    for (std::size_t g = 0; g < groups; ++g) largest = std::max(largest, starts[g + 1] - starts[g]);
    entries.reserve(largest);
    spare_.reserve(largest);
    for (std::size_t g = 0; g < groups; ++g) {
      entries.clear();
      for (std::size_t i = starts[g]; i < starts[g + 1]; ++i) entries.push_back(entryFor(sorted[i]));
      sortEntries(entries, true, spare_);
      for (std::size_t i = starts[g]; i < starts[g + 1]; ++i) sorted[i] = entries[i - starts[g]].slot;
      costs_.steps += entries.size();
      noteHeld(sorted.size() * sizeof(std::uint32_t) + (starts.size() + next.size()) * sizeof(std::size_t) +
               splitters.capacity() * sizeof(Entry));
    }
    entries = std::vector<Entry>();
    spare_ = std::vector<Entry>();
    tree_.assign(std::move(sorted));
  }

  // Calls visit(slot) for every "&" left.
  template <typename Visit>
  void forEachAmpersand(Visit visit) const {
    const char* const end = bytes_ + size_;
    for (const char* p = bytes_; p < end; ++p) {
      p = static_cast<const char*>(text::findByte(p, '&', static_cast<std::size_t>(end - p)));
      if (p == nullptr) break;
      visit(static_cast<std::size_t>(p - bytes_));
    }
  }

  // Every occurrence of the pattern (which starts with "&" and whose key is
  // the whole pattern), overlapping ones included, goes into found_. They
  // leave the index: each is removed or rewritten by the replacement.
  void findOccurrences(const std::string& pattern) {
    const Key low = keyOf(pattern.data(), pattern.size());
    const std::uint64_t high = low.bytes | (low.length == 8 ? 0 : ~std::uint64_t{0} >> (8 * low.length));
    found_.reset(size_);
    tree_.take(low, high, [&](std::uint32_t slot) { found_.add(slot); });
    // A waiting entry stands for its slot while its key is still the slot's
    // key; it stays until it is filed, and is left out then.
    waiting_.forEachIn(low, high, [&](const Entry& entry) {
      if (isCurrent(entry)) found_.add(entry.slot);
    });
  }

  bool isCurrent(const Entry& entry) const {
    if (bytes_[entry.slot] != '&') return false;
    const Key key = currentKey(entry.slot);
    return key.bytes == entry.bytes && key.length == entry.length;
  }

  // Takes the "&" at `slot` out of the index before its key changes: out of
  // the tree, unless it waits to be filed, where its entry is made anew.
  void unfile(std::size_t slot) {
    ++costs_.steps;
    if (!waiting_.holds(static_cast<std::uint32_t>(slot))) tree_.erase(static_cast<std::uint32_t>(slot));
  }

  // Calls visit(occurrence) for the occurrences of `length` slots in found_
  // that replaceAll would replace, in text order: each one that begins inside
  // the one before it is left out. The last slot of each is read when it comes:
  // replacing the ones before it changes no slot from its first on.
  template <typename Visit>
  void forEachPick(std::size_t length, Visit visit) {
    std::size_t end = 0;  // one past the last slot of the one before
    found_.forEach([&](std::uint32_t slot) {
      if (slot < end) return;
      Window slots{};
      window(slot, length, slots);
      end = slots[length - 1] + 1;
      visit(Occurrence{slot, static_cast<std::uint32_t>(slots[length - 1])});
    });
  }

  void remove(std::size_t slot) {
    bytes_[slot] = '\0';
    live_.remove(slot);
    ++removed_;
    if (slot < cursor_) ++removedBefore_;
  }

  // Writes the value over the first slot of the occurrence of `length` slots
  // and removes the others, or all of them when there is no value.
  void place(const Occurrence& occurrence, std::size_t length, EntityValue value) {
    Window slots{};
    window(occurrence.first, length, slots);
    if (value) bytes_[slots[0]] = *value;
    for (std::size_t i = value ? 1 : 0; i < length; ++i) remove(slots[i]);
  }

  // One whole-text replacement of the pattern by the value. The occurrences are those of the
  // text as the call receives it; the bytes it joins or writes are searched by
  // later calls only.
  void replaceEverywhere(const std::string& pattern, EntityValue value) {
    findOccurrences(pattern);
    forEachPick(pattern.size(), [&](const Occurrence& occurrence) {
      // The "&" slots whose keys the replacement changes leave the index
      // first: those among the eight slots left before the occurrence whose
      // keys reach it, and those inside it that are not occurrences taken out
      // already.
      std::array<std::size_t, kLongestEntity - 1> before{};
      std::size_t count = 0;
      std::size_t back = occurrence.first;
      for (std::size_t step = 0; step < before.size() && back > 0; ++step) {
        back = live_.previous(back - 1);
        if (back == kNoSlot) break;
        if (bytes_[back] == '&' && keyReaches(back, occurrence.first)) {
          before[count++] = back;
          unfile(back);
        }
      }
      Window inside{};
      const std::size_t length = window(occurrence.first, pattern.size(), inside);
      for (std::size_t i = 1; i < length; ++i) {
        if (bytes_[inside[i]] == '&') unfile(inside[i]);
      }
      place(occurrence, pattern.size(), value);
      for (std::size_t i = 0; i < count; ++i) waiting_.put(entryFor(before[i]));
      if (value == '&') waiting_.put(entryFor(occurrence.first));
      if (waiting_.size() >= batchSize()) fileBatch(occurrence.last + 1);
    });
    found_.reset(0);
    if (waiting_.size() >= batchSize() || waiting_.looked() > kLooksPerEntry * waiting_.size() + kBatch) {
      fileBatch(kNoSlot);
    }
  }

  // Files the older generation of the waiting entries.
  void fileOlder() {
    waiting_.takeOlder(batch_);
    fileTaken(kNoSlot);
  }

  std::size_t batchSize() const { return std::max(kBatch, tree_.size() / kBatchShare); }

  // Files the entries made since the last filing. An entry whose slot has
  // another key since, or is no longer a "&", is left out, and so is one of
  // an occurrence found from slot `rest` on, which is being replaced: its
  // key is about to change.
  void fileBatch(std::size_t rest) {
    waiting_.takeAll(batch_);
    fileTaken(rest);
  }

  // Files the entries in batch_, as fileBatch.
  void fileTaken(std::size_t rest) {
    std::vector<Entry>& batch = batch_;
    const auto bySlot = [](const Entry& a, const Entry& b) { return a.slot < b.slot; };
    sortEntries(batch, std::is_sorted(batch.begin(), batch.end(), bySlot), spare_);
    batch.erase(std::unique(batch.begin(), batch.end(), sameEntry), batch.end());
    std::erase_if(batch, [&](const Entry& entry) {
      return !isCurrent(entry) || (entry.slot >= rest && found_.contains(entry.slot));
    });
    tree_.insert(batch);
    costs_.steps += batch.size();
    noteHeld(0);
    batch.clear();
  }

  // Notes what the decoder holds besides the text, with `more` bytes that a
  // caller holds for the moment, if that is the most so far.
  void noteHeld(std::size_t more) const {
    const std::size_t held = live_.bytes() + tree_.bytes() + found_.bytes() + waiting_.bytes() +
                             (batch_.capacity() + spare_.capacity()) * sizeof(Entry) + more;
    costs_.peakBytes = std::max(costs_.peakBytes, held);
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
  ValueOf valueOf_;
  SlotTree<KeyOfSlot> tree_;
  // Buffers kept from one replacement to the next.
  FoundSlots found_;
  WaitingEntries waiting_;
  std::size_t references_ = 0;
  std::vector<Entry> batch_;
  std::vector<Entry> spare_;
  bool filed_ = false;
  std::size_t removed_ = 0;
  // The slot of the "&" of the reference being decoded, and the slots removed
  // before it since.
  std::size_t cursor_ = 0;
  std::size_t removedBefore_ = 0;
  Costs& costs_;
};

// The first occurrence of the pattern at or after `from`, found through its
// byte at `anchor`: on pages dense in "&" a rarer byte of the pattern is met
// far less often than its "&".
std::size_t findAnchored(std::string_view text, std::string_view pattern, std::size_t anchor, std::size_t from) {
  const char* const bytes = text.data();
  for (std::size_t at = from + anchor; at < text.size();) {
    const void* hit = text::findByte(bytes + at, pattern[anchor], text.size() - at);
    if (hit == nullptr) break;
    const std::size_t start = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes) - anchor;
    if (start + pattern.size() <= text.size() && std::memcmp(bytes + start, pattern.data(), pattern.size()) == 0) {
      return start;
    }
    at = start + anchor + 1;
  }
  return std::string_view::npos;
}

// Replaces every occurrence of the pattern by the value, taking the
// occurrences from the front without overlap as the text was before the call.
// The value, one byte or none, is written in place: the bytes kept move
// towards the front, behind the search, which reads only bytes not yet moved.
void replaceThroughout(std::string& text, const std::string& pattern, std::size_t anchor, EntityValue value) {
  const std::string_view original(text);
  const auto find = [&](std::size_t from) { return findAnchored(original, pattern, anchor, from); };
  std::size_t at = find(0);
  if (at == std::string_view::npos) return;
  char* const bytes = text.data();
  std::size_t read = 0;
  std::size_t write = 0;
  for (; at != std::string_view::npos; at = find(read)) {
    std::memmove(bytes + write, bytes + read, at - read);
    write += at - read;
    if (value) bytes[write++] = *value;
    read = at + pattern.size();
  }
  std::memmove(bytes + write, bytes + read, text.size() - read);
  text.resize(write + text.size() - read);
}

// The work of the two ways of decoding, in bytes that a byte search passes
// over in the same time, measured on 64 MB pages: a whole-text pass reads the
// text and moves what follows its first occurrence, and checks each place
// where its search byte occurs; filing costs about this much per "&" from the
// first reference to the last. Chosen so on a 64 MB page of 3-byte
// references (36 names), which took 11.4 s and 1.17 GB with a fixed budget
// of passes and takes 0.8 s and 138 MB with these; the numeric and
// unknown-name families kept their 1.9 and 2.0 s.
constexpr std::size_t kWorkPerByte = 2;
constexpr std::size_t kWorkPerCheck = 100;
constexpr std::size_t kWorkPerFiling = 1500;

// References looked at ahead to count the different ones: enough on the
// 3-byte page above to see that its 36 names each need passes of their own.
constexpr std::size_t kReferencesAhead = 1024;

// Where each byte value occurs, counted once over the text as it comes: how
// often a whole-text pass would stop at each byte of its pattern.
using ByteCounts = std::array<std::size_t, 256>;

ByteCounts countBytes(std::string_view text) {
  std::array<ByteCounts, 4> counts{};  // four tables, so that increments do not wait on each other
  std::size_t i = 0;
  for (; i + 4 <= text.size(); i += 4) {
    for (std::size_t k = 0; k < 4; ++k) ++counts[k][static_cast<unsigned char>(text[i + k])];
  }
  for (; i < text.size(); ++i) ++counts[0][static_cast<unsigned char>(text[i])];
  for (std::size_t b = 0; b < 256; ++b) counts[0][b] += counts[1][b] + counts[2][b] + counts[3][b];
  return counts[0];
}

// How many different references there are among the first `limit` from `at`
// on, in the text as it stands: each needs passes of its own. The search goes
// on after each reference, whose replacement takes the "&" bytes inside it
// away: in "&&&&&&&X;" only the first "&" starts a reference that is decoded.
std::size_t differentReferences(std::string_view text, std::size_t at, std::size_t limit) {
  std::vector<std::pair<std::uint64_t, std::uint8_t>> keys;
  while (at != std::string_view::npos && keys.size() < limit) {
    const Key key = keyOf(text.data() + at, std::min(kLongestEntity, text.size() - at));
    const bool reference = text[at + key.length] == ';' && key.length >= 2;
    if (reference) keys.emplace_back(key.bytes, key.length);
    at = text::findByteFrom(text, '&', at + (reference ? key.length + 1 : 1));
  }
  std::sort(keys.begin(), keys.end());
  return static_cast<std::size_t>(std::unique(keys.begin(), keys.end()) - keys.begin());
}

// The byte of the pattern that occurs least often in the text.
std::size_t rarestByte(const std::string& pattern, const ByteCounts& counts) {
  std::size_t rarest = 0;
  for (std::size_t i = 1; i < pattern.size(); ++i) {
    if (counts[static_cast<unsigned char>(pattern[i])] < counts[static_cast<unsigned char>(pattern[rarest])]) rarest = i;
  }
  return rarest;
}

}  // namespace

void decodeEntities(std::string& text, ValueOf valueOf, Start start, Costs* costs) {
  Costs uncounted;
  Costs& counted = costs != nullptr ? *costs : uncounted;
  // A reference needs a "&" and a ";" after it; no replacement makes either
  // from nothing.
  std::size_t at = text::findByteFrom(text, '&', 0);
  if (at == std::string::npos || text::findByteFrom(text, ';', at) == std::string::npos) return;
  // References are replaced by whole-text passes as long as all the passes so
  // far and the next two cost less than filing every "&": never more than
  // twice the work of the better way, whichever it turns out to be.
  const ByteCounts counts = countBytes(text);
  const std::size_t filing = start == Start::filing ? 0 : kWorkPerFiling * counts['&'];
  // Each different reference ahead needs passes of its own: when these alone
  // cost more than filing, the index takes every reference.
  if (differentReferences(text, at, kReferencesAhead) * 2 * kWorkPerByte * text.size() > filing) {
    Decoder(text, valueOf, counted).run(at);
    return;
  }
  std::size_t spent = 0;
  for (; at != std::string::npos; at = text::findByteFrom(text, '&', at + 1)) {
    const std::size_t reach = std::min(text.size(), at + kLongestEntity);
    const void* closing = at + 2 < reach ? text::findByte(text.data() + at + 2, ';', reach - at - 2) : nullptr;
    if (closing == nullptr) continue;
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(closing) - text.data());
    std::string reference = text.substr(at, end - at + 1);
    const std::size_t anchor = rarestByte(reference, counts);
    const std::size_t unclosed = rarestByte(reference.substr(0, reference.size() - 1), counts);
    const std::size_t work = 2 * kWorkPerByte * text.size() + kWorkPerCheck * (counts[static_cast<unsigned char>(reference[anchor])] +
                                                                 counts[static_cast<unsigned char>(reference[unclosed])]);
    if (spent + work > filing) {
      Decoder(text, valueOf, counted).run(at);
      return;
    }
    spent += work;
    const EntityValue value = valueOf(text[at + 1], std::string_view(text).substr(at + 2, end - at - 1));
    replaceThroughout(text, reference, anchor, value);
    reference.pop_back();
    replaceThroughout(text, reference, unclosed, value);
  }
}

}  // namespace unmarkify::markup::windows1252
