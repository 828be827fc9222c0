#include "markup/entity_decoder.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

  void add(std::size_t slot) {
    for (std::vector<std::uint64_t>& level : levels_) {
      std::uint64_t& word = level[slot / 64];
      const bool wasEmpty = word == 0;
      word |= std::uint64_t{1} << (slot % 64);
      if (!wasEmpty) return;
      slot /= 64;
    }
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

// A "&" slot filed under its key.
struct Entry {
  std::uint64_t bytes;
  std::uint32_t slot;
  std::uint8_t length;
};

// The order of the keys.
bool keyLess(const Entry& a, const Entry& b) {
  return a.bytes != b.bytes ? a.bytes < b.bytes : a.length < b.length;
}

// The order of the keys, then of the slots.
bool entryLess(const Entry& a, const Entry& b) {
  if (a.bytes != b.bytes) return a.bytes < b.bytes;
  if (a.length != b.length) return a.length < b.length;
  return a.slot < b.slot;
}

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

// Sorts the entries in the order of entryLess; when they come in slot order
// already, only by key. A radix sort: the inputs are long, often nearly sorted
// and full of equal keys, where a comparison sort gains nothing.
void sortEntries(std::vector<Entry>& entries, bool inSlotOrder) {
  if (entries.size() < 256) {
    std::sort(entries.begin(), entries.end(), entryLess);
    return;
  }
  std::vector<Entry> spare;
  for (unsigned shift = 0; !inSlotOrder && shift < 32; shift += 8) {
    radixPass(entries, spare, [shift](const Entry& entry) { return static_cast<std::size_t>((entry.slot >> shift) & 255); });
  }
  radixPass(entries, spare, [](const Entry& entry) { return static_cast<std::size_t>(entry.length); });
  for (unsigned shift = 0; shift < 64; shift += 8) {
    radixPass(entries, spare, [shift](const Entry& entry) { return static_cast<std::size_t>((entry.bytes >> shift) & 255); });
  }
}

// A batch of entries larger than this and than half the tree is merged by
// building the tree anew.
constexpr std::size_t kRebuildBatch = 4096;

constexpr std::uint32_t kNoNode = static_cast<std::uint32_t>(-1);

// Entries per leaf and children per inner node.
constexpr std::size_t kFanout = 64;

// The filed entries in the order of entryLess: a B+ tree. Leaves hold up to
// kFanout entries each and are linked both ways; inner nodes hold up to
// kFanout children and, for each, an entry that no entry below it is less
// than. Entries leave only through take(), which removes every entry of a
// range of keys; a node left empty is taken out of its parent, so a search
// never walks through empty leaves. Nodes are not merged otherwise.
class EntryTree {
 public:
  std::size_t size() const { return size_; }

  // Builds the tree from entries in order, leaves three quarters full.
  void assign(const std::vector<Entry>& entries) {
    leaves_.clear();
    inners_.clear();
    freeLeaves_.clear();
    freeInners_.clear();
    root_ = kNoNode;
    height_ = 0;
    size_ = entries.size();
    if (entries.empty()) return;
    constexpr std::size_t kFill = kFanout * 3 / 4;
    // Room for the leaves and inner nodes of the build and as many again.
    leaves_.reserve(2 * (entries.size() / kFill + 1));
    inners_.reserve(leaves_.capacity() / (kFill - 1) + 8);
    std::vector<std::uint32_t> level;
    for (std::size_t i = 0; i < entries.size(); i += kFill) {
      const std::uint32_t leaf = newLeaf();
      Leaf& node = leaves_[leaf];
      node.count = static_cast<std::uint32_t>(std::min(kFill, entries.size() - i));
      std::copy_n(entries.begin() + static_cast<std::ptrdiff_t>(i), node.count, node.entries.begin());
      if (!level.empty()) {
        node.previous = level.back();
        leaves_[level.back()].next = leaf;
      }
      level.push_back(leaf);
    }
    while (level.size() > 1) {
      std::vector<std::uint32_t> above;
      for (std::size_t i = 0; i < level.size(); i += kFill) {
        const std::uint32_t inner = newInner(height_ == 0);
        Inner& node = inners_[inner];
        for (std::size_t k = i; k < std::min(i + kFill, level.size()); ++k) {
          node.children[node.count] = level[k];
          node.firsts[node.count++] = firstOf(level[k], node.leafChildren);
          setParent(level[k], node.leafChildren, inner);
        }
        above.push_back(inner);
      }
      level = std::move(above);
      ++height_;
    }
    root_ = level[0];
  }

  void insert(const Entry& entry) {
    if (root_ == kNoNode) {
      root_ = newLeaf();
      height_ = 0;
    }
    const std::uint32_t leaf = descend(entry, entryLess);
    if (leaves_[leaf].count == kFanout) {
      // Split: the upper half goes to a new leaf on the right.
      const std::uint32_t right = newLeaf();
      Leaf& left = leaves_[leaf];
      Leaf& node = leaves_[right];
      constexpr std::size_t kHalf = kFanout / 2;
      std::copy_n(left.entries.begin() + kHalf, kFanout - kHalf, node.entries.begin());
      node.count = kFanout - kHalf;
      left.count = kHalf;
      node.next = left.next;
      node.previous = leaf;
      if (left.next != kNoNode) leaves_[left.next].previous = right;
      left.next = right;
      insertInLeaf(entryLess(entry, node.entries[0]) ? leaf : right, entry);
      addChild(leaf, true, leaves_[right].entries[0], right);
    } else {
      insertInLeaf(leaf, entry);
    }
    ++size_;
  }

  // Calls visit(entry) for every entry whose key is at least that of `from`
  // and whose bytes are at most `high`, in order, and removes them.
  template <typename Visit>
  void take(const Entry& from, std::uint64_t high, Visit visit) {
    if (root_ == kNoNode) return;
    std::uint32_t leaf = descend(from, keyLess);
    const Leaf& first = leaves_[leaf];
    std::size_t at = static_cast<std::size_t>(
        std::lower_bound(first.entries.begin(), first.entries.begin() + first.count, from, keyLess) - first.entries.begin());
    while (leaf != kNoNode) {
      Leaf& node = leaves_[leaf];
      std::size_t end = at;
      while (end < node.count && node.entries[end].bytes <= high) visit(node.entries[end++]);
      const bool rangeEnds = end < node.count;
      std::copy(node.entries.begin() + static_cast<std::ptrdiff_t>(end), node.entries.begin() + node.count,
                node.entries.begin() + static_cast<std::ptrdiff_t>(at));
      node.count -= static_cast<std::uint32_t>(end - at);
      size_ -= end - at;
      if (rangeEnds) return;
      const std::uint32_t next = node.next;
      if (node.count == 0) removeLeaf(leaf);
      leaf = next;
      at = 0;
    }
  }

  // Calls visit(entry) for every entry, in order.
  template <typename Visit>
  void forEach(Visit visit) const {
    if (root_ == kNoNode) return;
    std::uint32_t leaf = root_;
    for (std::size_t level = height_; level > 0; --level) leaf = inners_[leaf].children[0];
    for (; leaf != kNoNode; leaf = leaves_[leaf].next) {
      const Leaf& node = leaves_[leaf];
      for (std::size_t i = 0; i < node.count; ++i) visit(node.entries[i]);
    }
  }

 private:
  struct Leaf {
    std::uint32_t count = 0;
    std::uint32_t parent = kNoNode;
    std::uint32_t previous = kNoNode;
    std::uint32_t next = kNoNode;
    std::array<Entry, kFanout> entries;
  };

  struct Inner {
    std::uint32_t count = 0;
    std::uint32_t parent = kNoNode;
    bool leafChildren = false;
    std::array<Entry, kFanout> firsts;  // firsts[i] is not more than any entry below child i
    std::array<std::uint32_t, kFanout> children;
  };

  std::uint32_t newLeaf() {
    if (!freeLeaves_.empty()) {
      const std::uint32_t leaf = freeLeaves_.back();
      freeLeaves_.pop_back();
      leaves_[leaf].count = 0;
      leaves_[leaf].parent = leaves_[leaf].previous = leaves_[leaf].next = kNoNode;
      return leaf;
    }
    leaves_.emplace_back();
    return static_cast<std::uint32_t>(leaves_.size() - 1);
  }

  std::uint32_t newInner(bool leafChildren) {
    std::uint32_t inner;
    if (!freeInners_.empty()) {
      inner = freeInners_.back();
      freeInners_.pop_back();
    } else {
      inners_.emplace_back();
      inner = static_cast<std::uint32_t>(inners_.size() - 1);
    }
    inners_[inner].count = 0;
    inners_[inner].parent = kNoNode;
    inners_[inner].leafChildren = leafChildren;
    return inner;
  }

  const Entry& firstOf(std::uint32_t node, bool leaf) const {
    return leaf ? leaves_[node].entries[0] : inners_[node].firsts[0];
  }

  std::uint32_t parentOf(std::uint32_t node, bool leaf) const {
    return leaf ? leaves_[node].parent : inners_[node].parent;
  }

  void setParent(std::uint32_t node, bool leaf, std::uint32_t parent) {
    (leaf ? leaves_[node].parent : inners_[node].parent) = parent;
  }

  // The leaf where entries not less than `target` begin: below each inner
  // node, the last child whose first entry is less than the target.
  template <typename Less>
  std::uint32_t descend(const Entry& target, Less less) const {
    std::uint32_t node = root_;
    for (std::size_t level = height_; level > 0; --level) {
      const Inner& inner = inners_[node];
      const auto begin = inner.firsts.begin() + 1;
      const auto end = inner.firsts.begin() + inner.count;
      node = inner.children[static_cast<std::size_t>(std::lower_bound(begin, end, target, less) - begin)];
    }
    return node;
  }

  void insertInLeaf(std::uint32_t leaf, const Entry& entry) {
    Leaf& node = leaves_[leaf];
    const auto end = node.entries.begin() + node.count;
    const auto at = std::upper_bound(node.entries.begin(), end, entry, entryLess);
    std::copy_backward(at, end, end + 1);
    *at = entry;
    ++node.count;
  }

  // Puts `child`, whose entries are not less than `first`, right after `left`
  // in the parent of `left`, splitting full nodes on the way up.
  void addChild(std::uint32_t left, bool leaf, Entry first, std::uint32_t child) {
    const std::uint32_t parent = parentOf(left, leaf);
    if (parent == kNoNode) {
      const std::uint32_t root = newInner(leaf);
      Inner& node = inners_[root];
      node.count = 2;
      node.children[0] = left;
      node.firsts[0] = firstOf(left, leaf);
      node.children[1] = child;
      node.firsts[1] = first;
      setParent(left, leaf, root);
      setParent(child, leaf, root);
      root_ = root;
      ++height_;
      return;
    }
    std::size_t at = indexOf(parent, left) + 1;
    std::uint32_t target = parent;
    if (inners_[parent].count == kFanout) {
      // Split: the upper half of the children goes to a new node on the right.
      const std::uint32_t right = newInner(leaf);
      Inner& from = inners_[parent];
      Inner& to = inners_[right];
      constexpr std::size_t kHalf = kFanout / 2;
      std::copy_n(from.firsts.begin() + kHalf, kFanout - kHalf, to.firsts.begin());
      std::copy_n(from.children.begin() + kHalf, kFanout - kHalf, to.children.begin());
      to.count = kFanout - kHalf;
      from.count = kHalf;
      for (std::size_t i = 0; i < to.count; ++i) setParent(to.children[i], leaf, right);
      if (at > kHalf) {
        target = right;
        at -= kHalf;
      }
      insertChild(target, at, first, child, leaf);
      addChild(parent, false, inners_[right].firsts[0], right);
      return;
    }
    insertChild(target, at, first, child, leaf);
  }

  void insertChild(std::uint32_t inner, std::size_t at, const Entry& first, std::uint32_t child, bool leaf) {
    Inner& node = inners_[inner];
    std::copy_backward(node.firsts.begin() + static_cast<std::ptrdiff_t>(at), node.firsts.begin() + node.count,
                       node.firsts.begin() + node.count + 1);
    std::copy_backward(node.children.begin() + static_cast<std::ptrdiff_t>(at), node.children.begin() + node.count,
                       node.children.begin() + node.count + 1);
    node.firsts[at] = first;
    node.children[at] = child;
    ++node.count;
    setParent(child, leaf, inner);
  }

  std::size_t indexOf(std::uint32_t inner, std::uint32_t child) const {
    const Inner& node = inners_[inner];
    return static_cast<std::size_t>(std::find(node.children.begin(), node.children.begin() + node.count, child) -
                                    node.children.begin());
  }

  void removeLeaf(std::uint32_t leaf) {
    const Leaf& node = leaves_[leaf];
    if (node.previous != kNoNode) leaves_[node.previous].next = node.next;
    if (node.next != kNoNode) leaves_[node.next].previous = node.previous;
    freeLeaves_.push_back(leaf);
    removeChild(node.parent, leaf);
  }

  // Takes the empty `child` out of `inner`, and `inner` out of its parent
  // when it is left without children.
  void removeChild(std::uint32_t inner, std::uint32_t child) {
    if (inner == kNoNode) {
      root_ = kNoNode;
      height_ = 0;
      return;
    }
    Inner& node = inners_[inner];
    const std::size_t at = indexOf(inner, child);
    std::copy(node.firsts.begin() + static_cast<std::ptrdiff_t>(at) + 1, node.firsts.begin() + node.count,
              node.firsts.begin() + static_cast<std::ptrdiff_t>(at));
    std::copy(node.children.begin() + static_cast<std::ptrdiff_t>(at) + 1, node.children.begin() + node.count,
              node.children.begin() + static_cast<std::ptrdiff_t>(at));
    if (--node.count == 0) {
      freeInners_.push_back(inner);
      removeChild(node.parent, inner);
    }
  }

  std::vector<Leaf> leaves_;
  std::vector<Inner> inners_;
  std::vector<std::uint32_t> freeLeaves_;
  std::vector<std::uint32_t> freeInners_;
  std::uint32_t root_ = kNoNode;
  std::size_t height_ = 0;  // levels of inner nodes above the leaves
  std::size_t size_ = 0;
};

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
// the "&" slots among the eight before each occurrence, and the "&" bytes the
// value writes, are filed again. An entry whose slot has since been filed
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
      if (from == kNone) break;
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

  // The search goes on one position after the place where the reference
  // began, counted in the text as it now is. The first slot left at or after
  // that place has as many slots before it as the place had, plus shift_.
  std::size_t resumption() const {
    std::ptrdiff_t steps = 1 - shift_;
    std::size_t slot = live_.next(cursor_);
    if (slot == kNone) {
      if (steps >= 0) return kNone;
      slot = live_.previous(size_ - 1);  // one place before the end
      ++steps;
    }
    for (; steps > 0 && slot != kNone; --steps) slot = slot + 1 < size_ ? live_.next(slot + 1) : kNone;
    for (; steps < 0 && slot != kNone; ++steps) slot = slot > 0 ? live_.previous(slot - 1) : kNone;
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
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(std::count(static_cast<const char*>(bytes_), end, '&')));
    for (const char* p = bytes_; p < end; ++p) {
      p = static_cast<const char*>(std::memchr(p, '&', static_cast<std::size_t>(end - p)));
      if (p == nullptr) break;
      const std::size_t slot = static_cast<std::size_t>(p - bytes_);
      const Key key = keyOf(p, std::min(kLongestReference, size_ - slot));
      entries.push_back(Entry{key.bytes, static_cast<std::uint32_t>(slot), key.length});
    }
    sortEntries(entries, true);
    tree_.assign(entries);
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
      const std::size_t before = occurrence.first == 0 ? kNone : live_.previous(occurrence.first - 1);
      const std::size_t free = before == kNone ? occurrence.first : occurrence.first - before - 1;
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

  // Files again every "&" whose window the replacements changed: those among
  // the eight slots left before each value, and the "&" bytes of the values.
  void refile(const std::vector<Occurrence>& values) {
    std::vector<Entry>& batch = batch_;
    batch.clear();
    std::size_t done = 0;  // slots below this one are filed already
    std::array<std::size_t, kLongestReference - 1> before{};
    for (const Occurrence& value : values) {
      std::size_t count = 0;
      for (std::size_t slot = value.first; count < before.size() && slot > done;) {
        slot = live_.previous(slot - 1);
        if (slot == kNone || slot < done) break;
        before[count++] = slot;
      }
      while (count > 0) {
        const std::size_t slot = before[--count];
        if (bytes_[slot] == '&') batch.push_back(entryFor(slot));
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
    std::string spread(size_ - removed_ + kRoom * ampersands, '\0');
    std::vector<std::size_t> room;
    room.reserve(kRoom * ampersands);
    std::size_t cursor = kNone;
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
