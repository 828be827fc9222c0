// The chooser of the main content: what it counts of each node and the
// steps it takes over the tree, shared by the rules (keep_main_content.cpp)
// and the blocks the model weighs (block_features.cpp).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/block_model.hpp"
#include "content/hints.hpp"
#include "visible/default_style.hpp"
#include "visible/document.hpp"
#include "visible/steps.hpp"

namespace unmarkify::content {

using visible::Display;
using visible::Document;
using visible::kNoNode;
using visible::Name;
using visible::Node;
using visible::NodeId;
using visible::NodeKind;

struct Counts {
  std::uint32_t chars = 0;      // letters and signs, not white space; a character a UTF-8 sequence
  std::uint32_t linkChars = 0;  // of them, those inside links
  std::uint32_t commas = 0;
  std::uint32_t links = 0;      // a elements
  std::uint32_t ownChars = 0;   // a block's: in its text outside blocks it holds, not in links
  std::uint32_t ownCommas = 0;
  std::uint32_t ownLinkChars = 0;  // a block's own text in links
  float score = 0;
};

// What the elements around a node say of it, handed down.
struct Context {
  std::int8_t lowest = 0;   // the lowest class weight of it and its ancestors, 0 at most
  std::int8_t highest = 0;  // the highest, 0 at least
  bool marked = false;      // inside main, article or an element marked as the main text
  bool comments = false;    // inside an element marked as comments
};

// Letters and digits alone, lower-cased: texts compared as a reader reads
// them (a headline with the title, a label with its repeats).
std::string squeezed(std::string_view text);

// Calls visit(node) for the nodes under `top` in tree order, `top` first,
// without recursion (down to the first child, else on to the next sibling,
// else up until a next sibling), a step each; visit says whether to go into
// the node's children.
template <typename Visit>
void walk(const Document& doc, NodeId top, visible::Steps& steps, Visit visit) {
  NodeId node = top;
  while (node != kNoNode) {
    steps.add();
    NodeId next = visit(node) ? doc[node].firstChild : kNoNode;
    NodeId at = node;
    while (next == kNoNode && at != top) {
      next = doc[at].nextSibling;
      if (next == kNoNode) at = doc[at].parent;
    }
    node = next;
  }
}

// Takes out of a document's body all but its main content: one page, one
// chooser.
class Chooser {
 public:
  Chooser(Document& document, std::span<const Hints> hints, visible::Steps& steps)
      : doc_(document), hints_(hints), steps_(steps) {}

  // With `rows`, the blocks kept by the rules are handed there with their
  // features, and the model is not applied.
  void run(std::vector<BlockRow>* rows);

 private:
  bool isElement(NodeId node) const { return doc_[node].kind == NodeKind::element; }
  bool isHtml(NodeId node, Name name) const { return doc_.isHtml(node, name); }
  bool isBlock(NodeId node) const {
    const Display display = visible::displayOf(doc_[node]);
    return display != Display::inlineText && display != Display::contents && display != Display::none;
  }
  std::uint32_t plainChars(NodeId node) const { return counts_[node].chars - counts_[node].linkChars; }
  float linkDensity(NodeId node) const {
    return counts_[node].chars == 0 ? 0.0F : static_cast<float>(counts_[node].linkChars) / counts_[node].chars;
  }

  bool isRunningText(NodeId node) const {
    return plainChars(node) >= 200 && counts_[node].commas >= 2 && linkDensity(node) < 0.25F;
  }

  NodeId findBody() const;
  void collect(bool throughHidden);
  void revealHidden();
  void count();
  void score();
  NodeId choose() const;
  std::vector<NodeId> keepAround(NodeId root);
  void prune(NodeId top, NodeId root);
  std::vector<NodeId> frameOf(NodeId top, NodeId root, bool byWords);
  bool isFrame(NodeId element, NodeId root, bool byWords) const;
  std::string textOf(NodeId node) const;
  std::string titleText() const;
  void dropRepeats();
  std::vector<NodeId> keptTexts() const;
  void weighBlocks(std::vector<BlockRow>* rows);
  std::uint64_t commentChars(NodeId top) const;

  Document& doc_;
  std::span<const Hints> hints_;
  visible::Steps& steps_;
  NodeId body_ = kNoNode;
  std::vector<NodeId> order_;  // the body's rendered nodes in tree order
  std::vector<Counts> counts_;
  std::vector<NodeId> block_;  // a text node's nearest block
  std::vector<bool> inLink_;
  std::vector<Context> context_;
  // The page is a thread, its posts (marked as comments) the content.
  bool thread_ = false;
  std::string title_;  // the page's title, squeezed
  bool headlineGone_ = false;
  int headingsSeen_ = 0;
};

}  // namespace unmarkify::content
