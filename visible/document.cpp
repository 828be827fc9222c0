#include "visible/document.hpp"

namespace unmarkify::visible {

void Document::insert(NodeId node, NodeId parent, NodeId before) {
  Node& n = nodes_[node];
  Node& p = nodes_[parent];
  n.parent = parent;
  if (before == kNoNode) {
    n.previousSibling = p.lastChild;
    n.nextSibling = kNoNode;
    if (p.lastChild != kNoNode) nodes_[p.lastChild].nextSibling = node;
    p.lastChild = node;
    if (p.firstChild == kNoNode) p.firstChild = node;
    return;
  }
  Node& b = nodes_[before];
  n.previousSibling = b.previousSibling;
  n.nextSibling = before;
  if (b.previousSibling != kNoNode) {
    nodes_[b.previousSibling].nextSibling = node;
  } else {
    p.firstChild = node;
  }
  b.previousSibling = node;
}

void Document::detach(NodeId node) {
  Node& n = nodes_[node];
  if (n.parent == kNoNode) return;
  Node& p = nodes_[n.parent];
  if (n.previousSibling != kNoNode) {
    nodes_[n.previousSibling].nextSibling = n.nextSibling;
  } else {
    p.firstChild = n.nextSibling;
  }
  if (n.nextSibling != kNoNode) {
    nodes_[n.nextSibling].previousSibling = n.previousSibling;
  } else {
    p.lastChild = n.previousSibling;
  }
  n.parent = n.previousSibling = n.nextSibling = kNoNode;
}

void Document::releaseRetired() {
  std::size_t kept = 0;
  for (const NodeId node : retired_) {
    if (nodes_[node].held) {
      retired_[kept++] = node;
      continue;
    }
    release(node);
  }
  retired_.resize(kept);
}

}  // namespace unmarkify::visible
