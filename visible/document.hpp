// The tree that the tree construction builds: the document, its elements and
// their text, in one array of nodes linked by index. An element keeps its
// name, its namespace and the few attributes that decide what is shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
  Shown shown;
  // HTML integration point among MathML's annotation-xml elements.
  bool htmlAnnotation = false;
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

  NodeId create(Node node) {
    nodes_.push_back(std::move(node));
    return static_cast<NodeId>(nodes_.size() - 1);
  }

  // Inserts the node (not in the tree) as the last child of the parent, or
  // before the child `before` of it.
  void insert(NodeId node, NodeId parent, NodeId before = kNoNode);

  // Takes the node out of its parent, if it has one.
  void detach(NodeId node);

  // Whether the node is an HTML element of that name.
  bool isHtml(NodeId id, std::string_view name) const {
    const Node& n = nodes_[id];
    return n.kind == NodeKind::element && n.ns == Namespace::html && n.name == name;
  }

  std::size_t size() const { return nodes_.size(); }

  // Room for that many nodes, so that the array is not copied as it grows.
  void reserve(std::size_t nodes) { nodes_.reserve(nodes); }

 private:
  std::vector<Node> nodes_;
};

}  // namespace visible
