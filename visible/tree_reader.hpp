// What reads the tree while the tree construction builds it: the rendered
// text, written as soon as the part of the tree it comes from is final, so
// that what is written can be released and a long page is not held whole.
#pragma once

#include <string_view>

#include "visible/open_elements.hpp"

namespace visible {

class TreeReader {
 public:
  // Called after each token: read what no later token can change. An
  // element on the stack of open elements may still get children.
  virtual void progress(const OpenElements& open) = 0;

  // Text about to be appended to `parent`: true when the reader has read it
  // already, as it would read a text node there at the next progress (it
  // has read all the parent's children), so that no node is made for it.
  virtual bool readsText(NodeId parent, std::string_view text) = 0;

 protected:
  ~TreeReader() = default;
};

// Thrown by the tree construction when a token would move or restyle
// content whose text is already written (a misnested formatting element
// with a style of its own around a block, a second body tag that hides the
// body): the page is then read again with the whole tree built first.
struct WrittenTextMoved {};

}  // namespace visible
