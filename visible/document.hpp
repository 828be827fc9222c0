// The tree that the tree construction builds: the document, its elements and
// their text, in one array of nodes linked by index. An element keeps its
// name, its namespace and the few attributes that decide what is shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "visible/element_names.hpp"

namespace visible {

using NodeId = std::uint32_t;
inline constexpr NodeId kNoNode = static_cast<NodeId>(-1);

enum class Namespace : std::uint8_t { html, svg, mathml };

enum class NodeKind : std::uint8_t { document, element, text, comment };

// What an element's attributes say about showing it, its style attribute
// read once as it is made.
struct Shown {
  bool hiddenAttribute = false;  // hidden
  bool open = false;             // open (details, dialog), controls (audio)
  bool hiddenInput = false;      // input type=hidden
  bool blockified = false;       // a float, or an absolute or fixed position
  std::uint8_t display = 0;      // the display declared, as Display + 1; 0 for none
  std::int8_t visible = -1;      // the visibility declared: 1 visible, 0 hidden, -1 none
};

struct Node {
  NodeKind kind = NodeKind::element;
  Namespace ns = Namespace::html;
  NodeId parent = kNoNode;
  NodeId firstChild = kNoNode;
  NodeId lastChild = kNoNode;
  NodeId previousSibling = kNoNode;
  NodeId nextSibling = kNoNode;
  std::string name;  // an element's local name; a text node's data
  Name id = Name::other;  // an element's name as a number
  Shown shown;
  // HTML integration point among MathML's annotation-xml elements.
  bool htmlAnnotation = false;
  // The rendered text has begun to write the element's text: moving it or
  // changing how it is shown would change text already written.
  bool entered = false;
  // Still named by the tree construction (the list of active formatting
  // elements, the form element pointer): retired but not yet released.
  bool held = false;
};

class Document {
 public:
  Document() {
    Node root;
    root.kind = NodeKind::document;
    nodes_.push_back(std::move(root));
  }

  static constexpr NodeId kRoot = 0;

  Node& operator[](NodeId id) { return nodes_[id]; }
  const Node& operator[](NodeId id) const { return nodes_[id]; }

  // A new node, in the place of a released one where there is one.
  NodeId create(Node node) {
    if (!released_.empty()) {
      const NodeId id = released_.back();
      released_.pop_back();
      nodes_[id] = std::move(node);
      return id;
    }
    nodes_.push_back(std::move(node));
    return static_cast<NodeId>(nodes_.size() - 1);
  }

  // A copy of the element out of the tree, as the tree construction clones
  // formatting elements: its name, namespace and what its attributes say.
  NodeId createCopy(NodeId element) {
    Node copy;
    copy.ns = nodes_[element].ns;
    copy.name = nodes_[element].name;
    copy.id = nodes_[element].id;
    copy.shown = nodes_[element].shown;
    copy.htmlAnnotation = nodes_[element].htmlAnnotation;
    return create(std::move(copy));
  }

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

  // Whether the node is an HTML element of that name.
  bool isHtml(NodeId id, Name name) const {
    const Node& n = nodes_[id];
    return n.kind == NodeKind::element && n.ns == Namespace::html && n.id == name;
  }

  std::size_t size() const { return nodes_.size(); }

 private:
  void release(NodeId node) {
    nodes_[node] = Node();
    released_.push_back(node);
  }

  std::vector<Node> nodes_;
  std::vector<NodeId> retired_;
  std::vector<NodeId> released_;
};

}  // namespace visible
