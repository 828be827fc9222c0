// The reader of the tree that keeps the main content: a sink that takes the
// tree whole, with what each element's attributes hint, and at the end
// takes out of it all but the main content before its rendered text is
// written.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/block_model.hpp"
#include "content/hints.hpp"
#include "visible/document.hpp"
#include "visible/rendered_text.hpp"
#include "visible/steps.hpp"
#include "visible/tree_sink.hpp"

namespace unmarkify::content {

class MainContent final : public visible::TreeSink {
 public:
  MainContent(visible::Document& document, std::size_t pageSize, visible::Steps& steps)
      : doc_(document), steps_(steps), text_(document, pageSize, steps, false) {}

  std::span<const std::string_view> attributesKept() const override;
  bool keepsEveryAttribute() const override { return false; }
  bool keepsComments() const override { return false; }
  void created(visible::NodeId element, const visible::Tag& tag) override;
  void attributesAdded(visible::NodeId element, const visible::Tag& tag) override {
    text_.attributesAdded(element, tag);
  }
  void copied(visible::NodeId copy, visible::NodeId element) override;
  void doctypeInserted(visible::NodeId node, const visible::Doctype& doctype) override {
    text_.doctypeInserted(node, doctype);
  }
  void removing(visible::NodeId node) override { text_.removing(node); }
  void movingOutOf(visible::NodeId node, const visible::OpenElements& open, visible::Slot from,
                   visible::Slot to) override {
    text_.movingOutOf(node, open, from, to);
  }
  bool keepsText(const visible::OpenElements& open) const override;
  void progress(const visible::OpenElements& open) override { text_.progress(open); }
  bool readsText(visible::NodeId, std::string_view) override { return false; }

  // The rendered text of the main content, with every element closed.
  std::string finish();
  // The blocks the rules keep, unweighed, with every element closed.
  std::vector<BlockRow> keptBlocks();

 private:
  visible::Document& doc_;
  visible::Steps& steps_;
  visible::RenderedText text_;
  std::vector<Hints> hints_;  // by node id
};

// Takes out of the document's body all that is not its main content, by
// what the elements hint and how their text and links lie. With `rows`,
// the blocks the rules keep go there with their features, unweighed.
// Its work is added to `steps`.
void keepMainContent(visible::Document& document, std::span<const Hints> hints, visible::Steps& steps,
                     std::vector<BlockRow>* rows = nullptr);

}  // namespace unmarkify::content
