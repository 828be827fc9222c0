// The stack of open elements against a plain vector of its elements: random
// pushes, pops, removals from the middle and rewrites of a range (as the
// adoption agency makes them), and after each one every question the tree
// construction asks, answered both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/oracle/support.hpp"
#include "visible/document.hpp"
#include "visible/element_kinds.hpp"
#include "visible/open_elements.hpp"

namespace {

using unmarkify::visible::Name;
using unmarkify::visible::Namespace;
using unmarkify::visible::NodeId;
using unmarkify::visible::OpenElements;
using unmarkify::visible::Slot;

// One row of the table below: create builds an element from it, createLike finds it again by
// namespace and name, and check asks the stack for it.
struct Kind {
  Namespace ns;
  Name name;
  const char* other;  // the local name of an unlisted one
};

// Names of every kind the stack tells apart: special or not, scope
// boundaries, unlisted HTML names, SVG and MathML elements.
const Kind kKinds[] = {
    {Namespace::html, Name::div, ""},   {Namespace::html, Name::p, ""},        {Namespace::html, Name::span, ""},
    {Namespace::html, Name::b, ""},     {Namespace::html, Name::table, ""},    {Namespace::html, Name::td, ""},
    {Namespace::html, Name::li, ""},    {Namespace::html, Name::button, ""},   {Namespace::html, Name::other, "x-a"},
    {Namespace::html, Name::other, "x-b"}, {Namespace::svg, Name::other, "g"}, {Namespace::svg, Name::foreignobject, ""},
    {Namespace::svg, Name::title, ""},  {Namespace::mathml, Name::mi, ""},     {Namespace::mathml, Name::other, "g"},
};

bool isKind(const unmarkify::visible::Document& doc, NodeId node, std::uint8_t kind) {
  const unmarkify::visible::Node& n = doc[node];
  switch (kind) {
    case unmarkify::visible::kAnyElement: return true;
    case unmarkify::visible::kHtmlElement: return n.ns == Namespace::html;
    case unmarkify::visible::kScopeBoundary: return unmarkify::visible::isScopeBoundary(n);
    case unmarkify::visible::kSpecial: return unmarkify::visible::isSpecial(n);
    case unmarkify::visible::kSpecialButAddressDivP:
      return unmarkify::visible::isSpecial(n) && !(n.ns == Namespace::html && unmarkify::visible::isOneOf(n.name, {Name::address, Name::div, Name::p}));
  }
  return false;
}

class StackTest {
 public:
  explicit StackTest(std::uint64_t seed) : random_(seed) {}

  NodeId create(const Kind& kind) {
    unmarkify::visible::Node node;
    node.ns = kind.ns;
    node.name = kind.name;
    return doc_.create(node, kind.other);
  }
  // A fresh element of the node's name, as the adoption agency copies one.
  NodeId createLike(NodeId node) {
    const unmarkify::visible::Node& n = doc_[node];
    for (const Kind& kind : kKinds) {
      if (kind.ns == n.ns && kind.name == n.name && (kind.name != Name::other || doc_.string(node) == kind.other)) {
        return create(kind);
      }
    }
    return create({Namespace::html, Name::html, ""});
  }

  // Of ten steps, `pushes` push on average; of the others, half pop, a
  // sixth remove and a third rewrite.
  void step(std::size_t pushes) {
    if (model_.empty() || random_.below(10) < pushes) {
      const NodeId node = model_.empty() ? create({Namespace::html, Name::html, ""})
                                         : create(kKinds[random_.below(std::size(kKinds))]);
      open_.push_back(node);
      model_.push_back(node);
      return;
    }
    const std::size_t what = random_.below(6);
    if (what < 3 && model_.size() > 1) {
      open_.pop_back();
      model_.pop_back();
    } else if (what < 4 && model_.size() > 1) {
      const std::size_t at = 1 + random_.below(model_.size() - 1);
      open_.remove(model_[at]);
      model_.erase(model_.begin() + static_cast<std::ptrdiff_t>(at));
    } else if (model_.size() > 2) {
      rewrite();
    }
  }

  // Some of a range's elements, some of them as fresh copies, then one more
  // copy of the first: what the adoption agency puts in place of the range.
  void rewrite() {
    // At least one element stays above from, which is why step asks for more than two. With 10
    // elements and from 3, to is 4 to 9.
    const std::size_t from = 1 + random_.below(model_.size() - 2);
    const std::size_t to = from + 1 + random_.below(std::min<std::size_t>(model_.size() - from - 1, 6));
    std::vector<NodeId> elements;
    for (std::size_t i = from + 1; i <= to; ++i) {
      if (random_.chance(40)) continue;
      elements.push_back(random_.chance(50) ? createLike(model_[i]) : model_[i]);
    }
    // This copy keeps the list from being empty, and the list is never longer than the range: for
    // from 3 and to 5, at most two elements and the copy replace three.
    elements.push_back(createLike(model_[from]));
    // The slots are looked up while the model still holds the old elements; after the erase below,
    // these indexes would name others.
    open_.rewrite(open_.slotOf(model_[from]), open_.slotOf(model_[to]), elements);
    model_.erase(model_.begin() + static_cast<std::ptrdiff_t>(from), model_.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    model_.insert(model_.begin() + static_cast<std::ptrdiff_t>(from), elements.begin(), elements.end());
  }

  // Every answer of the stack against the plain vector's.
  void check() const {
    ASSERT_EQ(open_.size(), model_.size());
    if (model_.empty()) return;
    ASSERT_EQ(open_.back(), model_.back());
    ASSERT_EQ(open_.front(), model_.front());
    for (std::size_t i = 0; i < model_.size(); ++i) {
      ASSERT_TRUE(open_.holds(model_[i]));
      ASSERT_EQ(open_.at(open_.slotOf(model_[i])), model_[i]);
      if (i > 0) {
        ASSERT_LT(open_.slotOf(model_[i - 1]), open_.slotOf(model_[i]));
        ASSERT_EQ(open_.below(open_.slotOf(model_[i])), open_.slotOf(model_[i - 1]));
      }
    }
    ASSERT_EQ(open_.top(), open_.slotOf(model_.back()));
    for (const std::uint8_t kind : {unmarkify::visible::kAnyElement, unmarkify::visible::kHtmlElement, unmarkify::visible::kScopeBoundary,
                                    unmarkify::visible::kSpecial, unmarkify::visible::kSpecialButAddressDivP}) {
      const auto topmost = std::find_if(model_.rbegin(), model_.rend(), [&](NodeId n) { return isKind(doc_, n, kind); });
      const Slot found = open_.topmost(static_cast<unmarkify::visible::StackKind>(kind));
      ASSERT_EQ(found == unmarkify::visible::kNoSlot ? unmarkify::visible::kNoNode : open_.at(found),
                topmost == model_.rend() ? unmarkify::visible::kNoNode : *topmost);
      const std::size_t at = random_.below(model_.size());
      const auto above =
          std::find_if(model_.begin() + static_cast<std::ptrdiff_t>(at) + 1, model_.end(), [&](NodeId n) { return isKind(doc_, n, kind); });
      const Slot first = open_.firstAbove(static_cast<unmarkify::visible::StackKind>(kind), open_.slotOf(model_[at]));
      ASSERT_EQ(first == unmarkify::visible::kNoSlot ? unmarkify::visible::kNoNode : open_.at(first), above == model_.end() ? unmarkify::visible::kNoNode : *above);
    }
    for (const Kind& kind : kKinds) {
      const auto named = [&](NodeId n) {
        return doc_[n].ns == kind.ns && doc_[n].name == kind.name && (kind.name != Name::other || doc_.string(n) == kind.other);
      };
      const auto topmost = std::find_if(model_.rbegin(), model_.rend(), named);
      const NodeId expected = topmost == model_.rend() ? unmarkify::visible::kNoNode : *topmost;
      if (kind.ns == Namespace::html) {
        const Slot found = open_.topmostHtml(kind.name, kind.other);
        ASSERT_EQ(found == unmarkify::visible::kNoSlot ? unmarkify::visible::kNoNode : open_.at(found), expected);
        if (kind.name != Name::other) {
          ASSERT_EQ(open_.countOf(kind.name), std::count_if(model_.begin(), model_.end(), named));
        }
      }
    }
    // SVG and MathML elements of a name answer together.
    for (const char* name : {"g", "mi", "foreignobject", "title"}) {
      const auto topmost = std::find_if(model_.rbegin(), model_.rend(), [&](NodeId n) {
        return doc_[n].ns != Namespace::html && doc_.string(n) == name;
      });
      const Slot found = open_.topmostForeign(name);
      ASSERT_EQ(found == unmarkify::visible::kNoSlot ? unmarkify::visible::kNoNode : open_.at(found),
                topmost == model_.rend() ? unmarkify::visible::kNoNode : *topmost);
    }
  }

 private:
  mutable oracle::Random random_;
  unmarkify::visible::Document doc_;
  unmarkify::visible::Steps steps_;
  // Built from the document and the step counter, so it must be declared after them.
  OpenElements open_{doc_, steps_};
  // The bottom of the stack comes first, the top last.
  std::vector<NodeId> model_;
};

// Even seeds keep the stack a few elements deep; odd ones first grow it to
// hundreds of elements, past what is searched without the levels above the
// leaves, and then let it shrink again.
TEST(OpenElements, AnswersAsAPlainStackThroughPushesPopsRemovalsAndRewrites) {
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    StackTest test(seed);
    for (int i = 0; i < 3000; ++i) {
      test.step(seed % 2 == 1 && i < 2000 ? 7 : 4);
      test.check();
      if (::testing::Test::HasFatalFailure()) {
        FAIL() << "seed " << seed << ", step " << i;
      }
    }
  }
}

}  // namespace
