// The text a person sees: the HTML standard's rendered text collection
// steps (what innerText gives for the body) over the document tree, with
// the default style sheet and the style attributes' display and visibility.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "visible/default_style.hpp"
#include "visible/document.hpp"
#include "visible/paged_vector.hpp"
#include "visible/steps.hpp"
#include "visible/tree_sink.hpp"

namespace unmarkify::visible {

// Walks the body in tree order, with a stack of its own (no depth of the
// tree costs the call stack). Each node is taken out of the tree and
// retired once its text is written; an element stays until it is closed.
// Fed by progress(), it writes as the tree grows: it goes into an open
// element only where nothing can later be put before its content (not into
// tables, whose stray content goes before them, nor a closed details, whose
// summary may come later), and waits for a table cell's or row's siblings.
//
// As a sink it keeps of each tag what decides whether it is shown (hidden,
// open, controls, type, the display and visibility of its style), and
// throws WrittenTextMoved where a token would move or restyle content whose
// text it has written (a misnested formatting element with a style of its
// own around a block, a second body tag that hides the body): the page is
// then read again with the tree built whole first (`streamed` false), which
// it reads only at the end.
class RenderedText final : public TreeSink {
 public:
  // The text's storage is reserved at the size of the page it comes from,
  // which it rarely passes: memory is taken only as the text is written, and
  // it is never copied to grow.
  RenderedText(Document& document, std::size_t pageSize, Steps& steps, bool streamed)
      : doc_(document), steps_(steps), streamed_(streamed) {
    items_.reserve(pageSize);
  }

  std::span<const std::string_view> attributesKept() const override;
  bool keepsEveryAttribute() const override { return false; }
  bool keepsComments() const override { return false; }
  void created(NodeId element, const Tag& tag) override;
  void attributesAdded(NodeId element, const Tag& tag) override;
  void copied(NodeId, NodeId) override {}
  void doctypeInserted(NodeId, const Doctype&) override {}
  void removing(NodeId node) override;
  void movingOutOf(NodeId node, const OpenElements& open, Slot from, Slot to) override;
  bool keepsText(const OpenElements& open) const override;
  void progress(const OpenElements& open) override;
  bool readsText(NodeId parent, std::string_view text) override;

  // The rest, with every element closed: the body's rendered text, UTF-8
  // with LF line ends and a final LF after the last line; empty when
  // nothing is shown.
  std::string finish();

 private:
  // What the walk knows of an element it is in.
  struct Frame {
    NodeId node;
    Display display;
    bool visible;       // computed visibility
    bool preserve;      // white-space: pre
    bool shownContent;  // whether its children are rendered at all
    bool svgText;       // inside an SVG text element: its text is shown
    bool paragraph;     // a p element: two line breaks
    NodeId summary;     // a closed details element's first summary, its one child shown
  };
  // The walk's stack: the top frame and the kShallow under it whole, any
  // deeper as its node alone, what the frame worked out kept in the node
  // (Shown's walk bits; a page of a million nested elements is walked with
  // a million frames), their summaries kept apart, for the few frames of
  // closed details elements that have one.
  class Frames {
   public:
    explicit Frames(Document& document) : doc_(document) {}
    bool empty() const { return !hasTop_; }
    const Frame& back() const { return top_; }
    void push_back(const Frame& frame);
    void pop_back();

   private:
    static constexpr std::size_t kShallow = 64;
    Document& doc_;
    Frame top_{};
    bool hasTop_ = false;
    std::size_t under_ = 0;  // frames under the top
    std::array<Frame, kShallow> shallow_{};
    PagedVector<NodeId> nodes_;
    std::vector<std::pair<std::size_t, NodeId>> summaries_;  // a deep frame's place, and its summary
  };
  // The list of items the collection steps make, kept as text as it comes.
  class Items {
   public:
    void reserve(std::size_t size) { text_.reserve(size); }
    void requireLineBreaks(int count);
    void separator(char c);
    void collapsedText(std::string_view text);
    void preservedText(std::string_view text);
    void enterAtomic();
    void leaveAtomic();
    void lineEdge();
    std::string take();

   private:
    void append(std::string_view text);

    std::string text_;
    int pendingBreaks_ = 0;
    bool started_ = false;
    bool pendingSpace_ = false;
    bool atLineStart_ = true;
  };
  enum class State { waiting, rendering, bodyHidden, noBody };

  bool isOpen(NodeId node) const { return open_ != nullptr && open_->holds(node); }
  void start();
  void advance();
  void enter(NodeId element, Display display);
  void leave();
  void text(const Frame& frame, std::string_view text);
  // Takes the node out of the tree and retires it with its descendants.
  void consume(NodeId node);

  static constexpr std::size_t kRetiredAtOnce = 4096;

  Document& doc_;
  Steps& steps_;
  const bool streamed_;
  // The stack of open elements while the page is read; null once it has
  // ended.
  const OpenElements* open_ = nullptr;
  State state_ = State::waiting;
  NodeId body_ = kNoNode;
  NodeId blocked_ = kNoNode;  // an open element the walk waits at
  Frames stack_{doc_};
  std::vector<NodeId> retiring_;
  Items items_;
};

// Thrown by the rendered text, as a sink, where the tree construction would
// move or restyle content whose text it has written.
struct WrittenTextMoved {};

}  // namespace unmarkify::visible
