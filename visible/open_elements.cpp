#include "visible/open_elements.hpp"

#include <algorithm>

#include "visible/element_kinds.hpp"

namespace visible {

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
  if (n.ns == Namespace::html && n.id != Name::other) return listedHeads_[static_cast<std::size_t>(n.id)];
  return namedHeads_.try_emplace(chainName(n, doc_.string(node)), kNoSlot).first->second;
}

Slot OpenElements::headOf(NodeId node) const {
  const Node& n = doc_[node];
  if (n.ns == Namespace::html && n.id != Name::other) return listedHeads_[static_cast<std::size_t>(n.id)];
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
    if (!(n.ns == Namespace::html && (n.id == Name::address || n.id == Name::div || n.id == Name::p))) {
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
    n.id = static_cast<Name>(i);
    kinds[i] = kindsOf(n);
  }
  return kinds;
}();

}  // namespace

std::uint8_t OpenElements::maskOf(NodeId node) const {
  const Node& n = doc_[node];
  return n.ns == Namespace::html ? kHtmlKinds[static_cast<std::size_t>(n.id)] : kindsOf(n);
}

void OpenElements::fill(Slot slot, NodeId node, Slot under, Slot over, Slot* head) {
  slots_[slot] = Entry{node, under, over};
  if (under != kNoSlot) slots_[under].over = slot;
  if (over != kNoSlot) {
    slots_[over].under = slot;
  } else {
    *(head != nullptr ? head : &headOf(node)) = slot;
  }
  while (slotOf_.size() <= node) slotOf_.push_back(kNoSlot);
  slotOf_[node] = slot;
  const Node& n = doc_[node];
  if (n.ns == Namespace::html) ++counts_[static_cast<std::size_t>(n.id)];
  setMask(slot, maskOf(node));
  ++count_;
  steps_.add();
}

void OpenElements::vacate(Slot slot) {
  Entry& entry = slots_[slot];
  const NodeId node = entry.node;
  if (entry.under != kNoSlot) slots_[entry.under].over = entry.over;
  if (entry.over != kNoSlot) {
    slots_[entry.over].under = entry.under;
  } else {
    const Node& n = doc_[node];
    if (n.ns == Namespace::html && n.id != Name::other) {
      listedHeads_[static_cast<std::size_t>(n.id)] = entry.under;
    } else if (entry.under != kNoSlot) {
      headOf(node) = entry.under;
    } else {
      // The last of its name: the chain goes, so that a page of many names
      // holds only those still open.
      namedHeads_.erase(chainName(n, doc_.string(node)));
    }
  }
  slotOf_[node] = kNoSlot;
  const Node& n = doc_[node];
  if (n.ns == Namespace::html) --counts_[static_cast<std::size_t>(n.id)];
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
}

void OpenElements::push_back(NodeId node) {
  const auto slot = static_cast<Slot>(slots_.size());
  slots_.push_back(Entry{});
  Slot& head = headOf(node);
  fill(slot, node, head, kNoSlot, &head);
}

void OpenElements::pop_back() {
  vacate(top());
  dropEmptyTop();
}

void OpenElements::remove(NodeId node) {
  const Slot slot = slotOf(node);
  if (slot == kNoSlot) return;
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
    if (x.ns == Namespace::html && (x.id != y.id || x.id != Name::other)) return x.id == y.id;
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

Slot OpenElements::firstAbove(StackKind kind, Slot slot) const {
  steps_.add();
  std::size_t s = static_cast<std::size_t>(slot) + 1;
  if (s >= slots_.size()) return kNoSlot;
  std::size_t i = capacity_ + s;
  if (masks_[i] & kind) return static_cast<Slot>(s);
  while (i > 1) {
    if ((i & 1) == 0 && (masks_[i + 1] & kind)) {
      ++i;
      while (i < capacity_) i = (masks_[2 * i] & kind) ? 2 * i : 2 * i + 1;
      return static_cast<Slot>(i - capacity_);
    }
    i >>= 1;
  }
  return kNoSlot;
}

Slot OpenElements::lastWith(std::uint8_t kind, Slot limit) const {
  steps_.add();
  if (limit == 0 || slots_.empty()) return kNoSlot;
  std::size_t i = capacity_ + limit - 1;
  if (masks_[i] & kind) return limit - 1;
  while (i > 1) {
    if ((i & 1) != 0 && (masks_[i - 1] & kind)) {
      --i;
      while (i < capacity_) i = (masks_[2 * i + 1] & kind) ? 2 * i + 1 : 2 * i;
      return static_cast<Slot>(i - capacity_);
    }
    i >>= 1;
  }
  return kNoSlot;
}

// Sets a leaf and the unions above it, up to the first that does not
// change. The tree doubles when the slots outgrow it.
void OpenElements::setMask(Slot slot, std::uint8_t mask) {
  if (slot >= capacity_) {
    const std::size_t capacity = std::max<std::size_t>(64, capacity_ * 2);
    std::vector<std::uint8_t> masks(2 * capacity, 0);
    std::copy_n(masks_.begin() + static_cast<std::ptrdiff_t>(capacity_), capacity_,
                masks.begin() + static_cast<std::ptrdiff_t>(capacity));
    for (std::size_t i = capacity; i-- > 1;) masks[i] = masks[2 * i] | masks[2 * i + 1];
    steps_.add(capacity);
    masks_ = std::move(masks);
    capacity_ = capacity;
  }
  std::size_t i = capacity_ + slot;
  masks_[i] = mask;
  for (i >>= 1; i >= 1; i >>= 1) {
    const auto merged = static_cast<std::uint8_t>(masks_[2 * i] | masks_[2 * i + 1]);
    if (masks_[i] == merged) break;
    masks_[i] = merged;
  }
}

}  // namespace visible
