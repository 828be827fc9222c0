// The entity decoder's index: the slots of the "&" bytes of the text, in the
// order of their keys, in a B+ tree.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "markup/references/windows1252/entity_keys.hpp"

namespace unmarkify::markup::windows1252 {

inline constexpr std::uint32_t kNoNode = static_cast<std::uint32_t>(-1);

// Slots per leaf and children per inner node: a leaf of 64 slots is 256
// bytes, four cache lines, and 64 million "&" take four levels of inner
// nodes. With it numeric-refs at 64 MB took 1.15 s and 117 MB.
inline constexpr std::size_t kFanout = 64;

// The most room for slots that the leaves keep per slot they hold: packing
// them anew copies every slot once, so it waits until splits and removals
// have left this much room. Four holds the leaves to 16 bytes a slot, the
// figure in the decoder's memory bound, for at most 22 copies of a slot per
// insertion paid for.
inline constexpr std::size_t kMostRoom = 4;

// Slots in the order of entryLess on their entries: a B+ tree whose leaves
// hold the slots alone, 4 bytes each, and read each slot's key through
// `KeyOf` (a callable from a slot to its Key) whenever they compare it. The
// key of a slot in the tree must therefore not change while it is there:
// erase it first, change the text, insert it again. Inner nodes, a sixty-fourth
// as many, keep whole entries, so that the way down needs no key read and stays
// right after the entry it was made from has left.
//
// Leaves are linked both ways and hold up to kFanout slots, all in one array;
// inner nodes hold up to kFanout children and, for each, an entry that no
// entry below it is less than and that every entry below the child before it
// is less than. A node left empty is taken out of its parent, so a search
// never walks through empty leaves. Nodes are not merged otherwise.
template <typename KeyOf>
class SlotTree {
 public:
  explicit SlotTree(KeyOf keyOf) : keyOf_(keyOf) {}

  std::size_t size() const { return size_; }

  // Room for slots in the leaves, filled or not.
  std::size_t capacity() const { return leaves_.size() * kFanout; }

  // The bytes the tree holds: its leaves' slots as far as they have been
  // written (room reserved beyond them takes no memory until it is), its
  // nodes and its lists of free ones.
  std::size_t bytes() const {
    return capacity() * sizeof(std::uint32_t) + leaves_.capacity() * sizeof(Leaf) + inners_.capacity() * sizeof(Inner) +
           (freeLeaves_.capacity() + freeInners_.capacity()) * sizeof(std::uint32_t);
  }

  // Builds the tree from slots in order, taking their storage as its leaves,
  // which start full: most entries are only ever taken, and a leaf that an
  // insertion meets splits in two. Capacity beyond the slots is kept for the
  // leaves that splits add.
  void assign(std::vector<std::uint32_t>&& sorted) {
    leaves_.clear();
    inners_.clear();
    freeLeaves_.clear();
    freeInners_.clear();
    root_ = kNoNode;
    height_ = 0;
    size_ = sorted.size();
    slots_ = std::move(sorted);
    if (size_ == 0) return;
    const std::size_t leafCount = (size_ + kFanout - 1) / kFanout;
    slots_.resize(leafCount * kFanout);
    leaves_.resize(leafCount);
    for (std::size_t i = 0; i < leafCount; ++i) {
      Leaf& leaf = leaves_[i];
      leaf.count = static_cast<std::uint32_t>(std::min(kFanout, size_ - i * kFanout));
      leaf.previous = i == 0 ? kNoNode : static_cast<std::uint32_t>(i - 1);
      leaf.next = i + 1 == leafCount ? kNoNode : static_cast<std::uint32_t>(i + 1);
    }
    std::vector<std::uint32_t> level(leafCount);
    for (std::size_t i = 0; i < level.size(); ++i) level[i] = static_cast<std::uint32_t>(i);
    while (level.size() > 1) {
      std::vector<std::uint32_t> above;
      for (std::size_t i = 0; i < level.size(); i += kFanout) {
        const std::uint32_t inner = newInner(height_ == 0);
        Inner& node = inners_[inner];
        for (std::size_t k = i; k < std::min(i + kFanout, level.size()); ++k) {
          node.children[node.count] = level[k];
          node.firsts[node.count++].entry = firstOf(level[k], node.leafChildren);
          setParent(level[k], node.leafChildren, inner);
        }
        above.push_back(inner);
      }
      level = std::move(above);
      ++height_;
    }
    root_ = level[0];
  }

  // Adds the entries, in order, of slots that are not in the tree. Each
  // search in a leaf starts after the entry put there just before. Leaves
  // that splits have half filled and removals emptied are packed anew once
  // their room passes kMostRoom times the slots: the leaves take at most 16
  // bytes a slot and three leaves more, and 4 more a slot while they are
  // packed.
  void insert(std::span<const Entry> sorted) {
    std::uint32_t lastLeaf = kNoNode;
    std::size_t lastAt = 0;
    for (const Entry& entry : sorted) {
      if (capacity() > kMostRoom * size_ + 2 * kFanout) {
        pack();
        lastLeaf = kNoNode;
      }
      if (root_ == kNoNode) {
        root_ = newLeaf();
        height_ = 0;
      }
      std::uint32_t leaf = descend(entry);
      if (leaves_[leaf].count == kFanout) {
        // Split: the upper half goes to a new leaf on the right.
        const std::uint32_t right = newLeaf();
        Leaf& left = leaves_[leaf];
        Leaf& node = leaves_[right];
        constexpr std::size_t kHalf = kFanout / 2;
        std::copy_n(slotsOf(leaf) + kHalf, kFanout - kHalf, slotsOf(right));
        node.count = kFanout - kHalf;
        left.count = kHalf;
        node.next = left.next;
        node.previous = leaf;
        if (left.next != kNoNode) leaves_[left.next].previous = right;
        left.next = right;
        const Entry first = entryOf(slotsOf(right)[0]);
        addChild(leaf, true, first, right);
        if (!entryLess(entry, first)) leaf = right;
        lastLeaf = kNoNode;
      }
      lastAt = insertInLeaf(leaf, entry, leaf == lastLeaf ? lastAt + 1 : 0);
      lastLeaf = leaf;
      ++size_;
    }
  }

  // Removes the slot when the tree holds it (under its key as it is now);
  // whether it did. The way down leads to the one leaf that can hold it,
  // where it is looked for by its number: keys read from the text cost more.
  bool erase(std::uint32_t slot) {
    if (root_ == kNoNode) return false;
    const std::uint32_t leaf = descend(entryOf(slot));
    Leaf& node = leaves_[leaf];
    std::uint32_t* const slots = slotsOf(leaf);
    const std::uint32_t* const found = std::find(slots, slots + node.count, slot);
    if (found == slots + node.count) return false;
    const std::size_t at = static_cast<std::size_t>(found - slots);
    std::copy(slots + at + 1, slots + node.count, slots + at);
    --node.count;
    --size_;
    if (node.count == 0) removeLeaf(leaf);
    return true;
  }

  // Calls visit(slot) for every slot whose key is at least `low` and whose
  // key's bytes are at most `high`, in order, and removes them.
  template <typename Visit>
  void take(const Key& low, std::uint64_t high, Visit visit) {
    if (root_ == kNoNode) return;
    const Entry from{low.bytes, 0, low.length};
    // The leaf where keys not less than `low` begin: the last child, each
    // time, whose first key is less.
    std::uint32_t leaf = descendPast([&](const Entry& first) { return keyLess(first, from); });
    std::size_t at = lowerBound(leaf, from, keyLess);
    while (leaf != kNoNode) {
      Leaf& node = leaves_[leaf];
      std::uint32_t* const slots = slotsOf(leaf);
      std::size_t end = at;
      while (end < node.count && keyOf_(slots[end]).bytes <= high) visit(slots[end++]);
      const bool rangeEnds = end < node.count;
      std::copy(slots + end, slots + node.count, slots + at);
      node.count -= static_cast<std::uint32_t>(end - at);
      size_ -= end - at;
      if (rangeEnds) return;
      const std::uint32_t next = node.next;
      if (node.count == 0) removeLeaf(leaf);
      leaf = next;
      at = 0;
    }
  }

  // Builds the tree anew from its slots, every leaf full.
  void pack() {
    std::vector<std::uint32_t> all;
    // Room for the leaves that splits will add up to the next packing: only
    // what is written takes memory.
    all.reserve(2 * size_ + 2 * kFanout);
    forEach([&](std::uint32_t slot) { all.push_back(slot); });
    assign(std::move(all));
  }

  // Calls visit(slot) for every slot, in order.
  template <typename Visit>
  void forEach(Visit visit) const {
    if (root_ == kNoNode) return;
    std::uint32_t leaf = root_;
    for (std::size_t level = height_; level > 0; --level) leaf = inners_[leaf].children[0];
    for (; leaf != kNoNode; leaf = leaves_[leaf].next) {
      const std::uint32_t* const slots = slotsOf(leaf);
      for (std::size_t i = 0; i < leaves_[leaf].count; ++i) visit(slots[i]);
    }
  }

 private:
  // Its slots are slots_[leaf * kFanout] on.
  struct Leaf {
    std::uint32_t count = 0;
    std::uint32_t parent = kNoNode;
    std::uint32_t previous = kNoNode;
    std::uint32_t next = kNoNode;
  };

  // An entry on a cache line of its own, or sharing one with three others: a
  // search through an inner node then reads one line for each entry it tries.
  struct alignas(16) First {
    Entry entry;
  };

  struct Inner {
    std::uint32_t count = 0;
    std::uint32_t parent = kNoNode;
    bool leafChildren = false;
    std::array<First, kFanout> firsts;  // firsts[i] is not more than any entry below child i
    std::array<std::uint32_t, kFanout> children;
  };

  Entry entryOf(std::uint32_t slot) const {
    const Key key = keyOf_(slot);
    return Entry{key.bytes, slot, key.length};
  }

  std::uint32_t* slotsOf(std::uint32_t leaf) { return slots_.data() + std::size_t{leaf} * kFanout; }
  const std::uint32_t* slotsOf(std::uint32_t leaf) const { return slots_.data() + std::size_t{leaf} * kFanout; }

  std::uint32_t newLeaf() {
    if (!freeLeaves_.empty()) {
      const std::uint32_t leaf = freeLeaves_.back();
      freeLeaves_.pop_back();
      leaves_[leaf] = Leaf{};
      return leaf;
    }
    leaves_.emplace_back();
    slots_.resize(leaves_.size() * kFanout);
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

  Entry firstOf(std::uint32_t node, bool leaf) const {
    return leaf ? entryOf(slotsOf(node)[0]) : inners_[node].firsts[0].entry;
  }

  std::uint32_t parentOf(std::uint32_t node, bool leaf) const {
    return leaf ? leaves_[node].parent : inners_[node].parent;
  }

  void setParent(std::uint32_t node, bool leaf, std::uint32_t parent) {
    (leaf ? leaves_[node].parent : inners_[node].parent) = parent;
  }

  // The leaf where an entry equal to `target` is or would go: below each
  // inner node, the last child whose first entry is not more than the target.
  std::uint32_t descend(const Entry& target) const {
    return descendPast([&](const Entry& first) { return !entryLess(target, first); });
  }

  // Below each inner node, the child after all those beyond the first whose
  // first entries `past` holds for, which come before the others.
  template <typename Past>
  std::uint32_t descendPast(Past past) const {
    std::uint32_t node = root_;
    for (std::size_t level = height_; level > 0; --level) {
      const Inner& inner = inners_[node];
      const auto begin = inner.firsts.begin() + 1;
      const auto end = inner.firsts.begin() + inner.count;
      const auto before = std::partition_point(begin, end, [&](const First& first) { return past(first.entry); });
      node = inner.children[static_cast<std::size_t>(before - begin)];
    }
    return node;
  }

  // The first place in the leaf, from `from` on, whose entry is not less
  // than `target`; the entries before `from` are less. The entry at `from`
  // is tried alone first: the decoder takes its references from the front,
  // their keys often come in order, and batches of entries come sorted.
  template <typename Less>
  std::size_t lowerBound(std::uint32_t leaf, const Entry& target, Less less, std::size_t from = 0) const {
    const std::uint32_t* const slots = slotsOf(leaf);
    std::size_t count = leaves_[leaf].count;
    if (from >= count || !less(entryOf(slots[from]), target)) return from;
    std::size_t low = from + 1;
    count -= low;
    while (count > 0) {
      const std::size_t half = count / 2;
      if (less(entryOf(slots[low + half]), target)) {
        low += half + 1;
        count -= half + 1;
      } else {
        count = half;
      }
    }
    return low;
  }

  // Puts the entry in the leaf, which has room, at or after `from`; where it went.
  std::size_t insertInLeaf(std::uint32_t leaf, const Entry& entry, std::size_t from) {
    Leaf& node = leaves_[leaf];
    std::uint32_t* const slots = slotsOf(leaf);
    const std::size_t at = lowerBound(leaf, entry, entryLess, from);
    std::copy_backward(slots + at, slots + node.count, slots + node.count + 1);
    slots[at] = entry.slot;
    ++node.count;
    return at;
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
      node.firsts[0].entry = firstOf(left, leaf);
      node.children[1] = child;
      node.firsts[1].entry = first;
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
      addChild(parent, false, inners_[right].firsts[0].entry, right);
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
    node.firsts[at].entry = first;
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

  KeyOf keyOf_;
  std::vector<std::uint32_t> slots_;
  std::vector<Leaf> leaves_;
  std::vector<Inner> inners_;
  std::vector<std::uint32_t> freeLeaves_;
  std::vector<std::uint32_t> freeInners_;
  std::uint32_t root_ = kNoNode;
  std::size_t height_ = 0;  // levels of inner nodes above the leaves
  std::size_t size_ = 0;
};

}  // namespace unmarkify::markup::windows1252
