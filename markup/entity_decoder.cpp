#include "markup/entity_decoder.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "markup/entry_tree.hpp"
#include "markup/live_slots.hpp"
#include "markup/radix_sort.hpp"
#include "markup/reference_keys.hpp"

namespace markup {

namespace {

// The slots of up to kLongestReference bytes of the text, in order.
using Window = std::array<std::size_t, kLongestReference>;

// Groups of keys that the first filing sorts one at a time.
constexpr std::size_t kFilingGroups = 8;

// A batch of entries larger than this and than half the tree is merged by
// building the tree anew.
constexpr std::size_t kRebuildBatch = 4096;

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

// The text stays in its own storage. A replacement writes its value over the
// first slots of an occurrence and removes the rest; removed slots are set to
// NUL, so a byte search for "&" finds only slots that are left. The text is
// thus always the slots left, in their order. A value longer than its
// occurrence takes removed slots just before it back; where there are too few,
// the storage is laid out anew with room before every "&" (spread()), which a
// value never outgrows its reference by more than.
//
// Every "&" left is filed under the key of its window (the bytes left from it
// on). The occurrences of a pattern, which starts with "&", are the "&" slots
// whose window starts with the pattern, and these are filed under the keys
// from the pattern to the pattern followed by 0xFF bytes. A window changes
// only when a byte in it is removed or rewritten, so after each replacement
// the "&" slots among the eight before each occurrence whose keys reach it,
// and the "&" bytes the value writes, are filed again. An entry whose slot has since been filed
// under another key is skipped when a search meets it, and goes with that
// search or when the tree is built anew.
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
      cursor_ = at;
      shift_ = 0;
      replaceEverywhere(reference, value);
      reference.pop_back();
      replaceEverywhere(reference, value);
      from = resumption();
      if (from == kNoSlot) break;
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
    while (count < limit && slot != kNoSlot) {
      slots[count++] = slot;
      slot = slot + 1 < size_ ? live_.next(slot + 1) : kNoSlot;
    }
    return count;
  }

  // The search goes on one position after the place where the reference
  // began, counted in the text as it now is. The first slot left at or after
  // that place has as many slots before it as the place had, plus shift_.
  std::size_t resumption() const {
    std::ptrdiff_t steps = 1 - shift_;
    std::size_t slot = live_.next(cursor_);
    if (slot == kNoSlot) {
      if (steps >= 0) return kNoSlot;
      slot = live_.previous(size_ - 1);  // one place before the end
      ++steps;
    }
    for (; steps > 0 && slot != kNoSlot; --steps) slot = slot + 1 < size_ ? live_.next(slot + 1) : kNoSlot;
    for (; steps < 0 && slot != kNoSlot; ++steps) slot = slot > 0 ? live_.previous(slot - 1) : kNoSlot;
    return slot;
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
    return Entry{key.bytes, static_cast<std::uint32_t>(slot), key.length};
  }

  // Whether the key of the "&" at `slot` takes in a slot at or after `from`:
  // a key that ends by its own bytes before a replacement stays as it was
  // filed. One cut short by the end of the text may have been longer.
  bool keyReaches(std::size_t slot, std::size_t from) const {
    Window slots{};
    const std::size_t count = window(slot, kLongestReference, slots);
    if (count < kLongestReference) return true;
    std::array<char, kLongestReference> bytes{};
    for (std::size_t i = 0; i < count; ++i) bytes[i] = bytes_[slots[i]];
    return slots[keyOf(bytes.data(), count).length] >= from;
  }

  bool stillFiled(const Entry& entry) const {
    if (bytes_[entry.slot] != '&') return false;
    const Key key = currentKey(entry.slot);
    return key.bytes == entry.bytes && key.length == entry.length;
  }

  // The first search: nothing has been removed yet, so every window is the
  // bytes that follow its "&". The entries are made, sorted and added to the
  // tree a group of keys at a time, by their first two bytes, so that beside
  // the tree only one group and the sort's copy of it take room.
  void fileEveryAmpersand() {
    filed_ = true;
    std::vector<std::size_t> counts(std::size_t{1} << 16);
    std::size_t total = 0;
    forEachAmpersand([&](std::size_t slot) {
      ++counts[prefixOf(slot)];
      ++total;
    });
    tree_.startBuilding(total);
    const std::size_t groupSize = total / kFilingGroups + 1;
    std::vector<Entry> entries;
    for (std::size_t low = 0; low < counts.size();) {
      std::size_t high = low;
      std::size_t inGroup = 0;
      while (high < counts.size() && (inGroup == 0 || inGroup + counts[high] <= groupSize)) inGroup += counts[high++];
      if (inGroup == 0) break;
      entries.clear();
      entries.reserve(inGroup);
      forEachAmpersand([&](std::size_t slot) {
        const std::size_t prefix = prefixOf(slot);
        if (prefix < low || prefix >= high) return;
        const Key key = keyOf(bytes_ + slot, std::min(kLongestReference, size_ - slot));
        entries.push_back(Entry{key.bytes, static_cast<std::uint32_t>(slot), key.length});
      });
      sortEntries(entries, true);
      tree_.append(entries);
      low = high;
    }
    tree_.finishBuilding();
  }

  // Calls visit(slot) for every "&" in the storage, which holds every slot.
  template <typename Visit>
  void forEachAmpersand(Visit visit) const {
    const char* const end = bytes_ + size_;
    for (const char* p = bytes_; p < end; ++p) {
      p = static_cast<const char*>(std::memchr(p, '&', static_cast<std::size_t>(end - p)));
      if (p == nullptr) break;
      visit(static_cast<std::size_t>(p - bytes_));
    }
  }

  // The first two bytes of the key of the "&" at `slot`, before any removal:
  // the top 16 bits of its key's bytes.
  std::size_t prefixOf(std::size_t slot) const {
    if (slot + 2 < size_) {
      return static_cast<std::size_t>(static_cast<unsigned char>(bytes_[slot + 1])) << 8 |
             static_cast<unsigned char>(bytes_[slot + 2]);
    }
    return static_cast<std::size_t>(keyOf(bytes_ + slot, size_ - slot).bytes >> 48);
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
  // filed under the pattern's keys goes: each slot found is removed or
  // rewritten by the replacement, and any other entry there no longer matches
  // its slot.
  void findOccurrences(const std::string& pattern, std::vector<Occurrence>& found) {
    const Key low = keyOf(pattern.data(), pattern.size());
    const std::uint64_t high = low.bytes | (low.length == 8 ? 0 : ~std::uint64_t{0} >> (8 * low.length));
    found.clear();
    tree_.take(Entry{low.bytes, 0, low.length}, high, [&](const Entry& entry) { consider(entry.slot, pattern, found); });
    sortBySlot(found);
    found.erase(std::unique(found.begin(), found.end(),
                            [](const Occurrence& a, const Occurrence& b) { return a.first == b.first; }),
                found.end());
  }

  // The occurrences that replaceAll would replace: from the front, each one
  // that begins inside the one before it left out.
  void pick(const std::string& pattern, std::vector<Occurrence>& picks) {
    findOccurrences(pattern, picks);
    std::size_t kept = 0;
    for (const Occurrence& occurrence : picks) {
      if (kept > 0 && occurrence.first <= picks[kept - 1].last) continue;
      picks[kept++] = occurrence;
    }
    picks.resize(kept);
  }

  void remove(std::size_t slot) {
    bytes_[slot] = '\0';
    live_.remove(slot);
    ++removed_;
    if (slot < cursor_) --shift_;
  }

  void takeBack(std::size_t slot) {
    live_.add(slot);
    --removed_;
    if (slot < cursor_) ++shift_;
  }

  // Whether each occurrence, with the removed slots just before it, spans
  // `length` slots.
  bool roomFor(const std::vector<Occurrence>& picks, std::size_t length) const {
    for (const Occurrence& occurrence : picks) {
      const std::size_t span = occurrence.last - occurrence.first + 1;
      if (span >= length) continue;
      const std::size_t before = occurrence.first == 0 ? kNoSlot : live_.previous(occurrence.first - 1);
      const std::size_t free = before == kNoSlot ? occurrence.first : occurrence.first - before - 1;
      if (free < length - span) return false;
    }
    return true;
  }

  // Writes the value over the occurrence of `length` slots and removes the
  // slots it does not cover; returns the slots the value now spans.
  Occurrence place(const Occurrence& occurrence, std::size_t length, const std::string& value) {
    Window slots{};
    window(occurrence.first, length, slots);
    const std::size_t span = occurrence.last - occurrence.first + 1;
    if (value.size() <= length) {
      for (std::size_t i = 0; i < value.size(); ++i) bytes_[slots[i]] = value[i];
      for (std::size_t i = value.size(); i < length; ++i) remove(slots[i]);
      const std::size_t end = value.empty() ? occurrence.first : slots[value.size() - 1] + 1;
      return Occurrence{occurrence.first, static_cast<std::uint32_t>(end)};
    }
    const std::size_t begin = span >= value.size() ? occurrence.first : occurrence.first - (value.size() - span);
    const std::size_t end = begin + value.size();
    for (std::size_t slot = begin; slot < end; ++slot) {
      if (!live_.contains(slot)) takeBack(slot);
      bytes_[slot] = value[slot - begin];
    }
    for (std::size_t i = 0; i < length; ++i) {
      if (slots[i] >= end) remove(slots[i]);
    }
    return Occurrence{static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)};
  }

  // One whole-text replacement of the pattern by the value (at most 6 bytes,
  // and at most two more than the pattern). The occurrences are those of the
  // text as the call receives it; the bytes it joins or writes are searched by
  // later calls only.
  void replaceEverywhere(const std::string& pattern, const std::string& value) {
    std::vector<Occurrence>& picks = picks_;
    pick(pattern, picks);
    if (value.size() > pattern.size() && !roomFor(picks, value.size())) {
      spread();
      pick(pattern, picks);
    }
    // Each occurrence's entry becomes the slots its value spans, end excluded.
    for (Occurrence& occurrence : picks) occurrence = place(occurrence, pattern.size(), value);
    refile(picks);
  }

  // Files again every "&" whose key the replacements changed: those among the
  // eight slots left before each value whose keys reach it, and the "&" bytes
  // of the values.
  void refile(const std::vector<Occurrence>& values) {
    std::vector<Entry>& batch = batch_;
    batch.clear();
    std::size_t done = 0;  // slots below this one are filed already
    std::array<std::size_t, kLongestReference - 1> before{};
    for (const Occurrence& value : values) {
      std::size_t count = 0;
      for (std::size_t slot = value.first; count < before.size() && slot > done;) {
        slot = live_.previous(slot - 1);
        if (slot == kNoSlot || slot < done) break;
        before[count++] = slot;
      }
      while (count > 0) {
        const std::size_t slot = before[--count];
        if (bytes_[slot] == '&' && keyReaches(slot, value.first)) batch.push_back(entryFor(slot));
      }
      for (std::size_t slot = value.first; slot < value.last; ++slot) {
        if (bytes_[slot] == '&') batch.push_back(entryFor(slot));
      }
      done = std::max<std::size_t>(value.last, value.first + 1);
    }
    add(batch);
  }

  void add(std::vector<Entry>& batch) {
    if (batch.size() <= std::max(kRebuildBatch, tree_.size() / 2)) {
      // In key order, consecutive insertions meet the same nodes.
      sortEntries(batch, true);
      for (const Entry& entry : batch) tree_.insert(entry);
      return;
    }
    // A batch as large as the tree: build it anew, leaving out what no longer
    // matches its slot.
    tree_.forEach([&](const Entry& entry) {
      if (stillFiled(entry)) batch.push_back(entry);
    });
    sortEntries(batch, false);
    batch.erase(std::unique(batch.begin(), batch.end(), sameEntry), batch.end());
    tree_.assign(batch);
  }

  // Lays the text out anew with kRoom removed slots before every "&", and
  // files every "&" again. The place of the reference being decoded keeps the
  // count of slots left before it.
  void spread() {
    const std::size_t ampersands = static_cast<std::size_t>(std::count(bytes_, bytes_ + size_, '&'));
    const std::size_t size = size_ - removed_ + kRoom * ampersands;
    // Entries hold 32-bit slots: a layout past them is storage that cannot be had.
    if (size > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
    std::string spread(size, '\0');
    std::vector<std::size_t> room;
    room.reserve(kRoom * ampersands);
    std::size_t cursor = kNoSlot;
    std::size_t write = 0;
    for (std::size_t slot = 0; slot < size_; ++slot) {
      if (slot == cursor_) cursor = write;
      if (!live_.contains(slot)) continue;
      if (bytes_[slot] == '&') {
        for (std::size_t i = 0; i < kRoom; ++i) room.push_back(write++);
      }
      spread[write++] = bytes_[slot];
    }
    text_.swap(spread);
    spread = std::string();
    bytes_ = text_.data();
    size_ = text_.size();
    cursor_ = cursor;
    live_ = LiveSlots(size_);
    for (const std::size_t slot : room) live_.remove(slot);
    removed_ = room.size();
    std::vector<Entry>& batch = batch_;
    batch.clear();
    for (const char* p = bytes_; (p = static_cast<const char*>(std::memchr(p, '&', static_cast<std::size_t>(bytes_ + size_ - p)))) != nullptr; ++p) {
      batch.push_back(entryFor(static_cast<std::size_t>(p - bytes_)));
    }
    sortEntries(batch, true);
    tree_.assign(batch);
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

  // The most a value outgrows its occurrence by: 5 bytes from "&" and two
  // more, or 6 from "&" and three more.
  static constexpr std::size_t kRoom = 2;

  std::string& text_;
  char* bytes_;
  std::size_t size_;
  LiveSlots live_;
  ReferenceValue valueOf_;
  EntryTree tree_;
  // Buffers kept from one replacement to the next.
  std::vector<Occurrence> picks_;
  std::vector<Entry> batch_;
  bool filed_ = false;
  std::size_t removed_ = 0;
  // The slot of the "&" of the reference being decoded, and the slots taken
  // back before it less those removed before it.
  std::size_t cursor_ = 0;
  std::ptrdiff_t shift_ = 0;
};

// The first occurrence of the pattern at or after `from`, found through its
// byte at `anchor`: on pages dense in "&" a rarer byte of the pattern is met
// far less often than its "&".
std::size_t findAnchored(std::string_view text, std::string_view pattern, std::size_t anchor, std::size_t from) {
  const char* const bytes = text.data();
  for (std::size_t at = from + anchor; at < text.size();) {
    const void* hit = std::memchr(bytes + at, pattern[anchor], text.size() - at);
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
// A value no longer than the pattern is written in place: the bytes kept move
// towards the front, behind the search, which reads only bytes not yet moved.
// A longer one builds the text anew.
void replaceThroughout(std::string& text, const std::string& pattern, std::size_t anchor, const std::string& value) {
  const std::string_view original(text);
  const auto find = [&](std::size_t from) { return findAnchored(original, pattern, anchor, from); };
  std::size_t at = find(0);
  if (at == std::string_view::npos) return;
  if (value.size() > pattern.size()) {
    std::size_t count = 0;
    for (std::size_t from = at; from != std::string_view::npos; from = find(from + pattern.size())) ++count;
    std::string grown;
    grown.reserve(text.size() + count * (value.size() - pattern.size()));
    std::size_t read = 0;
    for (; at != std::string_view::npos; at = find(read)) {
      grown.append(original.substr(read, at - read)).append(value);
      read = at + pattern.size();
    }
    grown.append(original.substr(read));
    text.swap(grown);
    return;
  }
  char* const bytes = text.data();
  std::size_t read = 0;
  std::size_t write = 0;
  for (; at != std::string_view::npos; at = find(read)) {
    std::memmove(bytes + write, bytes + read, at - read);
    write += at - read;
    std::memcpy(bytes + write, value.data(), value.size());
    write += value.size();
    read = at + pattern.size();
  }
  std::memmove(bytes + write, bytes + read, text.size() - read);
  text.resize(write + text.size() - read);
}

// The work of the two ways of decoding, in bytes that a byte search passes
// over in the same time, measured on 64 MB pages: a whole-text pass reads the
// text and moves what follows its first occurrence, and checks each place
// where its search byte occurs; filing costs about this much per "&" from the
// first reference to the last.
constexpr std::size_t kWorkPerByte = 2;
constexpr std::size_t kWorkPerCheck = 100;
constexpr std::size_t kWorkPerFiling = 1500;

// References looked at ahead to count the different ones.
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
// on, in the text as it stands: each needs passes of its own.
std::size_t differentReferences(std::string_view text, std::size_t at, std::size_t limit) {
  std::vector<std::pair<std::uint64_t, std::uint8_t>> keys;
  for (; at != std::string_view::npos && keys.size() < limit; at = text.find('&', at + 1)) {
    const Key key = keyOf(text.data() + at, std::min(kLongestReference, text.size() - at));
    if (text[at + key.length] == ';' && key.length >= 2) keys.emplace_back(key.bytes, key.length);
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

void decodeReferences(std::string& text, ReferenceValue valueOf, Start start) {
  // A reference needs a "&" and a ";" after it; no replacement makes either
  // from nothing.
  std::size_t at = text.find('&');
  if (at == std::string::npos || text.find(';', at) == std::string::npos) return;
  // References are replaced by whole-text passes as long as all the passes so
  // far and the next two cost less than filing every "&": never more than
  // twice the work of the better way, whichever it turns out to be.
  const ByteCounts counts = countBytes(text);
  const std::size_t filing = start == Start::filing ? 0 : kWorkPerFiling * counts['&'];
  // Each different reference ahead needs passes of its own: when these alone
  // cost more than filing, the index takes every reference.
  if (differentReferences(text, at, kReferencesAhead) * 2 * kWorkPerByte * text.size() > filing) {
    Decoder(text, valueOf).run(at);
    return;
  }
  std::size_t spent = 0;
  for (; at != std::string::npos; at = text.find('&', at + 1)) {
    const std::size_t reach = std::min(text.size(), at + kLongestReference);
    const void* closing = at + 2 < reach ? std::memchr(text.data() + at + 2, ';', reach - at - 2) : nullptr;
    if (closing == nullptr) continue;
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(closing) - text.data());
    std::string reference = text.substr(at, end - at + 1);
    const std::size_t anchor = rarestByte(reference, counts);
    const std::size_t unclosed = rarestByte(reference.substr(0, reference.size() - 1), counts);
    const std::size_t work = 2 * kWorkPerByte * text.size() + kWorkPerCheck * (counts[static_cast<unsigned char>(reference[anchor])] +
                                                                 counts[static_cast<unsigned char>(reference[unclosed])]);
    if (spent + work > filing) {
      Decoder(text, valueOf).run(at);
      return;
    }
    spent += work;
    const std::string value = valueOf(text[at + 1], std::string_view(text).substr(at + 2, end - at - 1));
    replaceThroughout(text, reference, anchor, value);
    reference.pop_back();
    replaceThroughout(text, reference, unclosed, value);
  }
}

}  // namespace markup
