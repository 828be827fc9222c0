// The stack of open elements, which also counts the HTML elements of each
// name on it and marks which nodes are on it: "is there a p on the stack"
// and "is this node on it" then cost one look-up, however deep the stack of
// a page of a million unclosed elements grows.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "visible/document.hpp"

namespace visible {

class OpenElements {
 public:
  using Iterator = std::vector<NodeId>::const_iterator;

  explicit OpenElements(const Document& document) : doc_(document) {}

  bool empty() const { return stack_.empty(); }
  std::size_t size() const { return stack_.size(); }
  NodeId back() const { return stack_.back(); }
  NodeId front() const { return stack_.front(); }
  NodeId operator[](std::size_t i) const { return stack_[i]; }
  Iterator begin() const { return stack_.begin(); }
  Iterator end() const { return stack_.end(); }
  std::vector<NodeId>::const_reverse_iterator rbegin() const { return stack_.rbegin(); }
  std::vector<NodeId>::const_reverse_iterator rend() const { return stack_.rend(); }

  void push_back(NodeId node) {
    stack_.push_back(node);
    count(node, 1);
  }
  void pop_back() {
    count(stack_.back(), -1);
    stack_.pop_back();
  }
  void resize(std::size_t size) {
    while (stack_.size() > size) pop_back();
  }
  void erase(Iterator at) {
    count(*at, -1);
    stack_.erase(at);
  }
  void insert(Iterator at, NodeId node) {
    count(node, 1);
    stack_.insert(at, node);
  }
  // Puts `node` where the element at `i` is.
  void replace(std::size_t i, NodeId node) {
    count(stack_[i], -1);
    stack_[i] = node;
    count(node, 1);
  }

  bool holds(NodeId node) const { return node < onStack_.size() && onStack_[node]; }

  // How many HTML elements of that (listed) name are on the stack.
  int countOf(Name name) const { return counts_[static_cast<std::size_t>(name)]; }

 private:
  void count(NodeId node, int change) {
    if (node >= onStack_.size()) onStack_.resize(static_cast<std::size_t>(node) + 1, false);
    onStack_[node] = change > 0;
    const Node& n = doc_[node];
    if (n.ns == Namespace::html) counts_[static_cast<std::size_t>(n.id)] += change;
  }

  const Document& doc_;
  std::vector<NodeId> stack_;
  std::vector<bool> onStack_;
  std::array<int, kNameCount + 1> counts_{};
};

}  // namespace visible
