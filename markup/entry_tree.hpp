// The entity decoder's index: its entries, in order, in a B+ tree.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "markup/reference_keys.hpp"

namespace markup {

inline constexpr std::uint32_t kNoNode = static_cast<std::uint32_t>(-1);

// Entries per leaf and children per inner node.
inline constexpr std::size_t kFanout = 64;

// The filed entries in the order of entryLess: a B+ tree. Leaves hold up to
// kFanout entries each and are linked both ways; inner nodes hold up to
// kFanout children and, for each, an entry that no entry below it is less
// than. Entries leave only through take(), which removes every entry of a
// range of keys; a node left empty is taken out of its parent, so a search
// never walks through empty leaves. Nodes are not merged otherwise.
class EntryTree {
 public:
  std::size_t size() const { return size_; }

  // Levels of inner nodes above the leaves.
  std::size_t height() const { return height_; }

  // Builds the tree from entries in order, leaves full: most entries are only
  // ever taken, and a leaf that an insertion meets splits in two.
  void assign(const std::vector<Entry>& entries) {
    startBuilding(entries.size());
    append(entries);
    finishBuilding();
  }

  // Building in steps: startBuilding with about how many entries will come,
  // append with batches of them in order, each batch after the one before,
  // and finishBuilding before anything else.
  void startBuilding(std::size_t expected) {
    leaves_.clear();
    inners_.clear();
    freeLeaves_.clear();
    freeInners_.clear();
    root_ = kNoNode;
    height_ = 0;
    size_ = 0;
    // Room for the leaves and inner nodes of the build and as many again.
    leaves_.reserve(2 * (expected / kFanout + 1));
    inners_.reserve(leaves_.capacity() / (kFanout - 1) + 8);
  }

  void append(const std::vector<Entry>& entries) {
    for (const Entry& entry : entries) {
      if (leaves_.empty() || leaves_.back().count == kFanout) {
        const std::uint32_t leaf = newLeaf();
        if (leaf > 0) {
          leaves_[leaf].previous = leaf - 1;
          leaves_[leaf - 1].next = leaf;
        }
      }
      Leaf& node = leaves_.back();
      node.entries[node.count++] = entry;
    }
    size_ += entries.size();
  }

  void finishBuilding() {
    if (leaves_.empty()) return;
    std::vector<std::uint32_t> level(leaves_.size());
    for (std::size_t i = 0; i < level.size(); ++i) level[i] = static_cast<std::uint32_t>(i);
    while (level.size() > 1) {
      std::vector<std::uint32_t> above;
      for (std::size_t i = 0; i < level.size(); i += kFanout) {
        const std::uint32_t inner = newInner(height_ == 0);
        Inner& node = inners_[inner];
        for (std::size_t k = i; k < std::min(i + kFanout, level.size()); ++k) {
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

}  // namespace markup
