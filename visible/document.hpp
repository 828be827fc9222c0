// The tree that the tree construction builds: the document, its elements and
// their text, in one array of nodes linked by index. An element keeps its
// name, its namespace and the few attributes that decide what is shown.
// Strings (a text node's data, the name of an element the name table does
// not list) are kept apart, so that a node stays small: a page of a million
// unclosed elements holds a million nodes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "visible/element_names.hpp"
#include "visible/paged_vector.hpp"

namespace unmarkify::visible {

using NodeId = std::uint32_t;
inline constexpr NodeId kNoNode = static_cast<NodeId>(-1);

// A place on the stack of open elements, numbered from the bottom.
using Slot = std::uint32_t;
inline constexpr Slot kNoSlot = static_cast<Slot>(-1);

enum class Namespace : std::uint8_t { html, svg, mathml };

enum class NodeKind : std::uint8_t { document, element, text, comment, doctype };

// What an element's attributes say about showing it, its style attribute
// read once as it is made.
// Two bytes, as every node holds one.
struct Shown {
  bool hiddenAttribute : 1 = false;  // hidden
  bool open : 1 = false;             // open (details, dialog), controls (audio)
  bool hiddenInput : 1 = false;      // input type=hidden
  bool blockified : 1 = false;       // a float, or an absolute or fixed position
  std::uint8_t display : 4 = 0;      // the display declared, as Display + 1; 0 for none
  std::int8_t visible : 2 = -1;      // the visibility declared: 1 visible, 0 hidden, -1 none
  // What the rendered text worked out of the element as it went into it
  // (its computed visibility, white-space: pre, inside SVG text, walked
  // showing nothing), kept here for a walk deeper than the frames it keeps.
  bool walkVisible : 1 = false;
  bool walkPreserve : 1 = false;
  bool walkSvgText : 1 = false;
  bool walkHidden : 1 = false;
  // The element left the stack of open elements from under others (a
  // form's end tag): elements in it may be open still.
  bool leftOpen : 1 = false;
};

inline constexpr std::uint32_t kNoString = static_cast<std::uint32_t>(-1);

// 28 bytes: a page of a million unclosed elements holds a million nodes.
struct Node {
  NodeKind kind : 3 = NodeKind::element;
  Namespace ns : 2 = Namespace::html;
  // HTML integration point among MathML's annotation-xml elements.
  bool htmlAnnotation : 1 = false;
  // The rendered text has begun to write the element's text: moving it or
  // changing how it is shown would change text already written.
  bool entered : 1 = false;
  // Still named by the tree construction (the list of active formatting
  // elements, the form element pointer): retired but not yet released.
  bool held : 1 = false;
  Name name = Name::other;  // an element's name, where the name table lists it
  Shown shown;
  NodeId parent = kNoNode;
  NodeId firstChild = kNoNode;
  // The previous sibling; for a first child, the last child of its parent
  // (Document::previousSibling and lastChild read it), so that a node needs
  // no link to its last child.
  NodeId previousSibling = kNoNode;
  NodeId nextSibling = kNoNode;
  std::uint32_t string = kNoString;  // its string's index, where it has one
  // Its slot on the stack of open elements, which keeps it (kept here so
  // that "is it on the stack, and where" costs no table beside the nodes).
  Slot slot = kNoSlot;
};
static_assert(sizeof(Node) == 28);

class Document {
 public:
  Document() {
    Node root;
    root.kind = NodeKind::document;
    nodes_.push_back(root);
  }

  static constexpr NodeId kRoot = 0;

  Node& operator[](NodeId id) { return nodes_[id]; }
  const Node& operator[](NodeId id) const { return nodes_[id]; }

  // A new node, in the place of a released one where there is one: a text
  // node with its data, an element with its name where the name table does
  // not list it (empty otherwise). Such names are kept once for all the
  // elements of the name (an SVG page's thousand <g>), the first
  // kMostNames of them; an element of any later name keeps its own.
  NodeId create(const Node& node, std::string_view string = {}) {
    NodeId id;
    if (released_ != kNoNode) {
      id = released_;
      released_ = nodes_[id].nextSibling;
      nodes_[id] = node;
    } else {
      id = static_cast<NodeId>(nodes_.size());
      nodes_.push_back(node);
    }
    if (string.empty()) {
      nodes_[id].string = kNoString;
    } else if (node.kind == NodeKind::element) {
      nodes_[id].string = nameIndex(string);
    } else {
      nodes_[id].string = keep(string);
    }
    return id;
  }

  // A copy of the element out of the tree, as the tree construction clones
  // formatting elements: its name, namespace and what its attributes say.
  NodeId createCopy(NodeId element) {
    const Node& from = nodes_[element];
    Node copy;
    copy.ns = from.ns;
    copy.name = from.name;
    copy.shown = from.shown;
    copy.htmlAnnotation = from.htmlAnnotation;
    const NodeId id = create(copy);
    if (from.string != kNoString) nodes_[id].string = from.string & kSharedName ? from.string : nameIndex(string(element));
    return id;
  }

  // An element's local name; a text node's data.
  std::string_view string(NodeId id) const {
    const Node& n = nodes_[id];
    if (n.string == kNoString) return n.kind == NodeKind::element ? textOf(n.name) : std::string_view();
    if (n.string & kSharedName) return names_[n.string & ~kSharedName];
    return strings_[n.string];
  }
  // Adds to a text node's data.
  void appendText(NodeId text, std::string_view more) { strings_[nodes_[text].string].append(more); }

  // Takes a node that is out of the tree and that the tree will not read
  // again: its storage goes at the next releaseRetired. A text node, which
  // nothing else names, goes at once.
  void retire(NodeId node) {
    if (nodes_[node].kind == NodeKind::text) {
      release(node);
    } else {
      retired_.push_back(node);
    }
  }
  std::size_t retiredCount() const { return retired_.size(); }

  // Releases every retired node not marked `held` (its id is given to the
  // next node created); the held ones stay retired.
  void releaseRetired();

  // Inserts the node (not in the tree) as the last child of the parent, or
  // before the child `before` of it.
  void insert(NodeId node, NodeId parent, NodeId before = kNoNode);

  // Takes the node out of its parent, if it has one.
  void detach(NodeId node);

  NodeId lastChild(NodeId parent) const {
    const NodeId first = nodes_[parent].firstChild;
    return first == kNoNode ? kNoNode : nodes_[first].previousSibling;
  }
  NodeId previousSibling(NodeId node) const {
    const Node& n = nodes_[node];
    return n.parent == kNoNode || nodes_[n.parent].firstChild == node ? kNoNode : n.previousSibling;
  }

  // Whether the node is an HTML element of that name.
  bool isHtml(NodeId id, Name name) const {
    const Node& n = nodes_[id];
    return n.kind == NodeKind::element && n.ns == Namespace::html && n.name == name;
  }

  std::size_t size() const { return nodes_.size(); }

 private:
  // An element's name: its index among the names kept once, marked
  // kSharedName, or while there are kMostNames of them a string of its own.
  static constexpr std::uint32_t kSharedName = 0x80000000U;
  static constexpr std::size_t kMostNames = 4096;
  std::uint32_t nameIndex(std::string_view name) {
    if (const auto it = nameIndices_.find(name); it != nameIndices_.end()) return it->second;
    if (names_.size() >= kMostNames) return keep(name);
    names_.push_back(std::string(name));
    const auto index = static_cast<std::uint32_t>(names_.size() - 1) | kSharedName;
    nameIndices_.emplace(std::string_view(names_.back()), index);
    return index;
  }

  std::uint32_t keep(std::string_view string) {
    if (!releasedStrings_.empty()) {
      const std::uint32_t at = releasedStrings_.back();
      releasedStrings_.pop_back();
      strings_[at] = string;
      return at;
    }
    strings_.push_back(std::string(string));
    return static_cast<std::uint32_t>(strings_.size() - 1);
  }

  void release(NodeId node) {
    const std::uint32_t string = nodes_[node].string;
    if (string != kNoString && !(string & kSharedName)) {
      std::string().swap(strings_[string]);
      releasedStrings_.push_back(string);
    }
    nodes_[node] = Node();
    nodes_[node].nextSibling = released_;
    released_ = node;
  }

  PagedVector<Node> nodes_;
  PagedVector<std::string> strings_;
  // Names kept once; a page never moves, so the views stay good.
  PagedVector<std::string, 8> names_;
  std::unordered_map<std::string_view, std::uint32_t> nameIndices_;
  std::vector<std::uint32_t> releasedStrings_;
  std::vector<NodeId> retired_;
  // The released nodes, chained through their nextSibling: a page's
  // million released nodes need no list beside them.
  NodeId released_ = kNoNode;
};

}  // namespace unmarkify::visible
