/*
 * Links, unlinks and recycles the tree's nodes by index; insert and detach both keep the first
 * child's previousSibling at the last child, so that appending needs no walk along the siblings.
 */
#include "visible/document.hpp"

namespace unmarkify::visible {

void Document::insert(NodeId node, NodeId parent, NodeId before) {
  Node& n = nodes_[node];
  Node& p = nodes_[parent];
  n.parent = parent;
  n.nextSibling = before;
  if (p.firstChild == kNoNode) {
    p.firstChild = node;
    n.previousSibling = node;
    return;
  }
  Node& first = nodes_[p.firstChild];
  if (before == kNoNode) {
    // With children A and B, A.previousSibling is B: appending C links B to C and makes
    // A.previousSibling C.
    nodes_[first.previousSibling].nextSibling = node;
    n.previousSibling = first.previousSibling;
    first.previousSibling = node;
    return;
  }
  Node& b = nodes_[before];
  // Where `before` is the first child, this copies the link to the last child, which the new first
  // one must hold.
  n.previousSibling = b.previousSibling;
  if (p.firstChild == before) {
    p.firstChild = node;
  } else {
    nodes_[b.previousSibling].nextSibling = node;
  }
  b.previousSibling = node;
}

void Document::detach(NodeId node) {
  Node& n = nodes_[node];
  if (n.parent == kNoNode) return;
  Node& p = nodes_[n.parent];
  if (p.firstChild == node) {
    // Its previousSibling is the last child, which the next one now holds.
    p.firstChild = n.nextSibling;
    if (n.nextSibling != kNoNode) nodes_[n.nextSibling].previousSibling = n.previousSibling;
  } else {
    nodes_[n.previousSibling].nextSibling = n.nextSibling;
    // With no next sibling the last child is leaving, so the first child takes the link to the new
    // last one.
    nodes_[n.nextSibling != kNoNode ? n.nextSibling : p.firstChild].previousSibling = n.previousSibling;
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
