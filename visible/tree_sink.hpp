// What receives the tree that the tree construction builds: the rendered
// text, which reads it as it grows, or the whole tree the tests compare with
// the standard's. The tree construction builds the standard's tree in the
// Document, knowing nothing of how it is shown; a sink says what of each tag
// it keeps, takes the attributes it needs as each element is made, and
// refuses the moves it cannot follow.
#pragma once

#include <span>
#include <string_view>

#include "visible/document.hpp"
#include "visible/open_elements.hpp"
#include "visible/tokenizer.hpp"

namespace unmarkify::visible {

class TreeSink {
 public:
  // The attributes the tokenizer keeps of each tag (the others are dropped
  // unread): those named, or every one; and whether comments go into the
  // tree. Asked once.
  virtual std::span<const std::string_view> attributesKept() const = 0;
  virtual bool keepsEveryAttribute() const = 0;
  virtual bool keepsComments() const = 0;

  // A new element, made for the tag and not yet in the tree; the attributes
  // of a second html or body tag, for the element they are added to where
  // it lacks them; a DOCTYPE node, put into the document.
  virtual void created(NodeId element, const Tag& tag) = 0;
  virtual void attributesAdded(NodeId element, const Tag& tag) = 0;
  // A copy of an element (a formatting element the tree construction
  // reopens), with its attributes; the document has copied what it holds.
  virtual void copied(NodeId copy, NodeId element) = 0;
  virtual void doctypeInserted(NodeId node, const Doctype& doctype) = 0;

  // Before the node leaves the tree (a body that a frameset replaces), and
  // before it moves out of the elements in slots [from, to) of the stack
  // (the adoption agency's furthest block): a sink that cannot follow
  // throws.
  virtual void removing(NodeId node) = 0;
  virtual void movingOutOf(NodeId node, const OpenElements& open, Slot from, Slot to) = 0;

  // Whether the text of the current element, one that holds text alone
  // (script, style, title, textarea...), goes into the tree.
  virtual bool keepsText(const OpenElements& open) const = 0;

  // Called after each token: what no later token can change may be read. An
  // element on the stack of open elements may still get children.
  virtual void progress(const OpenElements& open) = 0;

  // Text about to be appended to `parent`: true when the sink has read it
  // already, as it would read a text node there at the next progress (it
  // has read all the parent's children), so that no node is made for it.
  virtual bool readsText(NodeId parent, std::string_view text) = 0;

 protected:
  ~TreeSink() = default;
};

}  // namespace unmarkify::visible
