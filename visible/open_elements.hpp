// The stack of open elements, built so that every question the tree
// construction asks of it costs a bounded number of steps however deep a
// page of a million unclosed elements makes it:
// - Each element has a slot, numbered from the bottom. An element taken out
//   of the middle (a form's end tag, the adoption agency) leaves its slot
//   empty, so that the elements above it keep theirs: slots compare as
//   positions, and nothing above an edit is moved.
// - A tree of bit masks over the slots (a bit per kind of StackKind) finds
//   the topmost element of a kind, or the lowest one above a slot, in
//   log8(depth) steps: the scope boundaries, the special elements, the HTML
//   elements, the element under a slot.
// - The elements of each name are chained, topmost first: the topmost
//   element of a name is one look-up (a listed HTML name by its number,
//   any other name, and the names of SVG and MathML elements, by its text).
// - Each node knows its slot (Node::slot): "is it on the stack, and where"
//   is one look-up.
// Popping, pushing and emptying a slot cost a few steps, and the empty
// slots at the top are dropped as they come.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "visible/document.hpp"
#include "visible/paged_vector.hpp"
#include "visible/steps.hpp"

namespace unmarkify::visible {

// The kinds of element the stack finds by position, as mask bits.
enum StackKind : std::uint8_t {
  kAnyElement = 1,                // any element: a slot that is not empty
  kHtmlElement = 2,               // an element in the HTML namespace
  kScopeBoundary = 4,             // ends every scope (isScopeBoundary)
  kSpecial = 8,                   // the special category (isSpecial)
  kSpecialButAddressDivP = 16,    // special, but not address, div or p: ends the search for an open li, dd or dt
};

class OpenElements {
 public:
  // The document's nodes keep their slots.
  OpenElements(Document& document, Steps& steps) : doc_(document), steps_(steps) {}

  bool empty() const { return count_ == 0; }
  // How many elements (not slots) it holds.
  std::size_t size() const { return count_; }
  // The current node; the html element at the bottom.
  NodeId back() const { return back_; }
  NodeId front() const { return slots_[0].node; }
  // The element in the slot; kNoNode for an empty one.
  NodeId at(Slot slot) const { return slots_[slot].node; }
  // The current node's slot.
  Slot top() const { return static_cast<Slot>(slots_.size() - 1); }
  // The node's slot; kNoSlot when it is not on the stack.
  Slot slotOf(NodeId node) const { return doc_[node].slot; }
  bool holds(NodeId node) const { return slotOf(node) != kNoSlot; }
  // How many HTML elements of that listed name it holds.
  int countOf(Name name) const { return counts_[static_cast<std::size_t>(name)]; }

  // The nearest element under the slot; kNoSlot for none.
  Slot below(Slot slot) const { return lastWith(kAnyElement, slot); }
  // The topmost element of that kind; kNoSlot for none.
  Slot topmost(StackKind kind) const { return lastWith(kind, static_cast<Slot>(slots_.size())); }
  // The lowest element of that kind above the slot; kNoSlot for none.
  Slot firstAbove(StackKind kind, Slot slot) const;
  // The topmost HTML element of that name: a listed name, or for
  // Name::other the element whose local name is `text`. kNoSlot for none.
  Slot topmostHtml(Name name, std::string_view text = {}) const;
  // The topmost SVG or MathML element of that (lower-case) local name.
  Slot topmostForeign(std::string_view name) const;

  void push_back(NodeId node);
  void pop_back();
  // Takes the element out of the stack, leaving its slot empty; one taken
  // from under others is marked Shown::leftOpen.
  void remove(NodeId node);
  // Puts `elements` (bottom first, each of a name that an element in the
  // slots holds) in place of the elements of slots [from, to], in that
  // range's topmost slots; the slots under them are left empty. There are at
  // most as many as the range has slots.
  void rewrite(Slot from, Slot to, std::span<const NodeId> elements);

 private:
  struct Entry {
    NodeId node = kNoNode;
    Slot under = kNoSlot;  // the next element of the same name below
    Slot over = kNoSlot;   // and above
  };

  // The head of the node's name's chain: the topmost slot of its elements.
  Slot& headOf(NodeId node);
  Slot headOf(NodeId node) const;
  // Puts the node in the slot, chained between `under` and `over` (slots of
  // its name, or kNoSlot); `head` is its chain's head where the caller has
  // it at hand.
  void fill(Slot slot, NodeId node, Slot under, Slot over, Slot* head);
  // What a slot just filled with the element adds: its slot, count, mask.
  void filled(Slot slot, Node& n);
  // Empties an occupied slot.
  void vacate(Slot slot);
  // Drops the empty slots at the top, and notes the current node.
  void dropEmptyTop();
  void setMask(Slot slot, std::uint8_t mask);
  void addWords(Slot slot);
  static std::uint8_t maskOf(const Node& n);
  Slot lastWith(std::uint8_t kind, Slot limit) const;

  Document& doc_;
  Steps& steps_;
  PagedVector<Entry> slots_;
  std::size_t count_ = 0;
  NodeId back_ = kNoNode;  // the current node, asked for by nearly every token
  std::array<int, kNameCount + 1> counts_{};
  std::array<Slot, kNameCount> listedHeads_ = [] {
    std::array<Slot, kNameCount> heads{};
    heads.fill(kNoSlot);
    return heads;
  }();
  // Other HTML names ("h" and the name) and SVG and MathML names ("f" and
  // the name) with elements on the stack.
  std::unordered_map<std::string, Slot> namedHeads_;
  // The mask tree, eight entries to a node: level 0 holds a mask per slot,
  // eight to a 64-bit word, and each entry of a level above is the union of
  // one word of the level below; the top level is a single word, or while
  // the stack has never been deeper than kShallowWords words, the leaves
  // alone. Levels grow in pages, never copied, and keep the size of the
  // deepest stack seen (a little over a byte a slot).
  static constexpr std::size_t kShallowWords = 8;
  std::vector<PagedVector<std::uint64_t>> masks_;
};

}  // namespace unmarkify::visible
