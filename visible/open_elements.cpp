#include "visible/open_elements.hpp"

#include <algorithm>

#include "visible/element_kinds.hpp"

namespace unmarkify::visible {

namespace {

// The key of a chain of names the table does not list: "h" and the name
// for HTML elements, "f" and the name for SVG and MathML ones (an end tag in
// foreign content closes either).
std::string chainName(char kind, std::string_view text) {
  std::string name;
  name.reserve(text.size() + 1);
  name.push_back(kind);
  name.append(text);
  return name;
}

std::string chainName(const Node& node, std::string_view text) {
  return chainName(node.ns == Namespace::html ? 'h' : 'f', text);
}

}  // namespace

Slot& OpenElements::headOf(NodeId node) {
  const Node& n = doc_[node];
  if (n.ns == Namespace::html && n.name != Name::other) return listedHeads_[static_cast<std::size_t>(n.name)];
  return namedHeads_.try_emplace(chainName(n, doc_.string(node)), kNoSlot).first->second;
}

Slot OpenElements::headOf(NodeId node) const {
  const Node& n = doc_[node];
  if (n.ns == Namespace::html && n.name != Name::other) return listedHeads_[static_cast<std::size_t>(n.name)];
  const auto it = namedHeads_.find(chainName(n, doc_.string(node)));
  return it == namedHeads_.end() ? kNoSlot : it->second;
}

Slot OpenElements::topmostHtml(Name name, std::string_view text) const {
  if (name != Name::other) return listedHeads_[static_cast<std::size_t>(name)];
  const auto it = namedHeads_.find(chainName('h', text));
  return it == namedHeads_.end() ? kNoSlot : it->second;
}

Slot OpenElements::topmostForeign(std::string_view name) const {
  const auto it = namedHeads_.find(chainName('f', name));
  return it == namedHeads_.end() ? kNoSlot : it->second;
}

namespace {

std::uint8_t kindsOf(const Node& n) {
  std::uint8_t mask = kAnyElement;
  if (n.ns == Namespace::html) mask |= kHtmlElement;
  if (isScopeBoundary(n)) mask |= kScopeBoundary;
  if (isSpecial(n)) {
    mask |= kSpecial;
    if (!(n.ns == Namespace::html && (n.name == Name::address || n.name == Name::div || n.name == Name::p))) {
      mask |= kSpecialButAddressDivP;
    }
  }
  return mask;
}

// An HTML element's kinds by its name, worked out once.
const std::array<std::uint8_t, kNameCount + 1> kHtmlKinds = [] {
  std::array<std::uint8_t, kNameCount + 1> kinds{};
  for (std::size_t i = 0; i <= kNameCount; ++i) {
    Node n;
    n.name = static_cast<Name>(i);
    kinds[i] = kindsOf(n);
  }
  return kinds;
}();

}  // namespace

std::uint8_t OpenElements::maskOf(const Node& n) {
  return n.ns == Namespace::html ? kHtmlKinds[static_cast<std::size_t>(n.name)] : kindsOf(n);
}

void OpenElements::fill(Slot slot, NodeId node, Slot under, Slot over, Slot* head) {
  slots_[slot] = Entry{node, under, over};
  if (under != kNoSlot) slots_[under].over = slot;
  if (over != kNoSlot) {
    slots_[over].under = slot;
  } else {
    *(head != nullptr ? head : &headOf(node)) = slot;
  }
  filled(slot, doc_[node]);
}

void OpenElements::filled(Slot slot, Node& n) {
  n.slot = slot;
  if (n.ns == Namespace::html) ++counts_[static_cast<std::size_t>(n.name)];
  setMask(slot, maskOf(n));
  ++count_;
  steps_.add();
}

void OpenElements::vacate(Slot slot) {
  Entry& entry = slots_[slot];
  const NodeId node = entry.node;
  Node& n = doc_[node];
  if (entry.under != kNoSlot) slots_[entry.under].over = entry.over;
  if (entry.over != kNoSlot) {
    slots_[entry.over].under = entry.under;
  } else {
    if (n.ns == Namespace::html && n.name != Name::other) {
      listedHeads_[static_cast<std::size_t>(n.name)] = entry.under;
    } else if (entry.under != kNoSlot) {
      headOf(node) = entry.under;
    } else {
      // The last of its name: the chain goes, so that a page of many names
      // holds only those still open.
      namedHeads_.erase(chainName(n, doc_.string(node)));
    }
  }
  n.slot = kNoSlot;
  if (n.ns == Namespace::html) --counts_[static_cast<std::size_t>(n.name)];
  entry = Entry{};
  setMask(slot, 0);
  --count_;
  steps_.add();
}

void OpenElements::dropEmptyTop() {
  while (!slots_.empty() && slots_.back().node == kNoNode) {
    slots_.pop_back();
    steps_.add();
  }
  back_ = slots_.empty() ? kNoNode : slots_.back().node;
}

// The common case of fill, on top of the stack: under the head of its chain.
void OpenElements::push_back(NodeId node) {
  const auto slot = static_cast<Slot>(slots_.size());
  Slot& head = headOf(node);
  slots_.push_back(Entry{node, head, kNoSlot});
  if (head != kNoSlot) slots_[head].over = slot;
  head = slot;
  filled(slot, doc_[node]);
  back_ = node;
}

void OpenElements::pop_back() {
  vacate(top());
  dropEmptyTop();
}

void OpenElements::remove(NodeId node) {
  const Slot slot = slotOf(node);
  if (slot == kNoSlot) return;
  if (slot != top()) doc_[node].shown.leftOpen = true;
  vacate(slot);
  dropEmptyTop();
}

void OpenElements::rewrite(Slot from, Slot to, std::span<const NodeId> elements) {
  // Where each element's chain continues under and over the range: the
  // elements of the range leave their chains first.
  struct Ends {
    NodeId node;
    Slot under = kNoSlot;
    Slot over = kNoSlot;
    bool seen = false;
  };
  std::vector<Ends> ends;
  for (const NodeId node : elements) ends.push_back(Ends{node});
  // Whether two elements share a chain: HTML elements of one name, or SVG
  // and MathML elements of one local name.
  const auto sameName = [&](NodeId a, NodeId b) {
    const Node& x = doc_[a];
    const Node& y = doc_[b];
    if ((x.ns == Namespace::html) != (y.ns == Namespace::html)) return false;
    if (x.ns == Namespace::html && (x.name != y.name || x.name != Name::other)) return x.name == y.name;
    return doc_.string(a) == doc_.string(b);
  };
  for (Slot slot = slots_[from].node != kNoNode ? from : firstAbove(kAnyElement, from); slot != kNoSlot && slot <= to;
       slot = firstAbove(kAnyElement, slot)) {
    const Entry entry = slots_[slot];
    for (Ends& e : ends) {
      if (!sameName(e.node, entry.node)) continue;
      if (!e.seen) e.under = entry.under;
      e.over = entry.over;
      e.seen = true;
    }
    vacate(slot);
  }
  Slot slot = to + 1 - static_cast<Slot>(elements.size());
  for (Ends& e : ends) {
    fill(slot, e.node, e.under, e.over, nullptr);
    // The next element of the same name goes over this one.
    for (Ends& later : ends) {
      if (&later != &e && sameName(later.node, e.node)) later.under = slot;
    }
    ++slot;
  }
  dropEmptyTop();
}

namespace {

// A word of eight masks: entry j is bits 8j to 8j + 7.
constexpr std::uint64_t kEveryEntry = 0x0101010101010101ULL;

// The union of a word's eight masks.
std::uint8_t unionOf(std::uint64_t word) {
  word |= word >> 32;
  word |= word >> 16;
  word |= word >> 8;
  return static_cast<std::uint8_t>(word);
}

// The entries of the word, from entry j up (upward) or up to it, that have
// the kind: a bit of each such entry set, the rest 0.
std::uint64_t hits(std::uint64_t word, std::uint8_t kind, std::size_t j, bool upward) {
  const unsigned shift = 8 * static_cast<unsigned>(j & 7);
  const std::uint64_t range = upward ? ~std::uint64_t{0} << shift : (shift == 56 ? ~std::uint64_t{0} : (std::uint64_t{1} << (shift + 8)) - 1);
  return word & range & (kEveryEntry * kind);
}

std::size_t lowestEntry(std::uint64_t hits) { return static_cast<std::size_t>(__builtin_ctzll(hits)) / 8; }
std::size_t highestEntry(std::uint64_t hits) { return static_cast<std::size_t>(63 - __builtin_clzll(hits)) / 8; }

}  // namespace

// Up the levels until a word holds an entry of the kind above the start
// (at the top, any later word), then down through the lowest entries that
// have it.
Slot OpenElements::firstAbove(StackKind kind, Slot slot) const {
  steps_.add();
  std::size_t j = static_cast<std::size_t>(slot) + 1;
  if (j >= slots_.size()) return kNoSlot;
  for (std::size_t level = 0;; ++level, j = (j >> 3) + 1) {
    const PagedVector<std::uint64_t>& words = masks_[level];
    std::size_t w = j >> 3;
    if (w >= words.size()) return kNoSlot;
    std::uint64_t found = hits(words[w], kind, j, true);
    if (found == 0 && level + 1 == masks_.size()) {
      while (found == 0 && ++w < words.size()) found = hits(words[w], kind, 0, true);
      if (found == 0) return kNoSlot;
    }
    if (found == 0) continue;
    j = w * 8 + lowestEntry(found);
    while (level-- > 0) j = j * 8 + lowestEntry(hits(masks_[level][j], kind, 0, true));
    return static_cast<Slot>(j);
  }
}

Slot OpenElements::lastWith(std::uint8_t kind, Slot limit) const {
  steps_.add();
  if (limit == 0 || slots_.empty()) return kNoSlot;
  std::size_t j = static_cast<std::size_t>(limit) - 1;
  for (std::size_t level = 0;; ++level) {
    const PagedVector<std::uint64_t>& words = masks_[level];
    std::size_t w = j >> 3;
    std::uint64_t found = hits(words[w], kind, j, false);
    if (found == 0 && level + 1 == masks_.size()) {
      while (found == 0 && w-- > 0) found = hits(words[w], kind, 7, false);
      if (found == 0) return kNoSlot;
    }
    if (found != 0) {
      j = w * 8 + highestEntry(found);
      while (level-- > 0) j = j * 8 + highestEntry(hits(masks_[level][j], kind, 7, false));
      return static_cast<Slot>(j);
    }
    if (w == 0) return kNoSlot;
    j = w - 1;
  }
}

// Sets a leaf and the unions above it, up to the first that does not
// change.
void OpenElements::setMask(Slot slot, std::uint8_t mask) {
  if (masks_.empty() || (slot >> 3) >= masks_[0].size()) addWords(slot);
  std::size_t j = slot;
  for (std::size_t level = 0; level < masks_.size(); ++level, j >>= 3) {
    std::uint64_t& word = masks_[level][j >> 3];
    const unsigned shift = 8 * static_cast<unsigned>(j & 7);
    const std::uint64_t changed = (word & ~(std::uint64_t{0xFF} << shift)) | (std::uint64_t{mask} << shift);
    if (changed == word) return;
    word = changed;
    mask = unionOf(word);
  }
}

// The leaves reach the slot. A shallow stack keeps its leaves alone, its
// few words searched in a row; past kShallowWords the levels above are
// made, each from the one below, and from then on a level's new words,
// which hold nothing yet, add empty entries above them.
void OpenElements::addWords(Slot slot) {
  if (masks_.empty()) masks_.emplace_back();
  while (masks_[0].size() <= (slot >> 3)) masks_[0].push_back(0);
  if (masks_.size() == 1 && masks_[0].size() <= kShallowWords) return;
  for (std::size_t level = 0; masks_[level].size() > 1; ++level) {
    const bool made = level + 1 == masks_.size();
    if (made) masks_.emplace_back();
    const PagedVector<std::uint64_t>& below = masks_[level];
    PagedVector<std::uint64_t>& above = masks_[level + 1];
    while (above.size() < (below.size() + 7) / 8) above.push_back(0);
    if (!made) continue;
    for (std::size_t w = 0; w < below.size(); ++w) above[w >> 3] |= std::uint64_t{unionOf(below[w])} << (8 * (w & 7));
    steps_.add(below.size());
  }
}

}  // namespace unmarkify::visible
