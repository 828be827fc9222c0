#include "content/main_content.hpp"

#include <array>

#include "visible/default_style.hpp"

namespace unmarkify::content {

std::span<const std::string_view> MainContent::attributesKept() const {
  // The rendered text's attributes and the hints', each once.
  static const std::vector<std::string_view> kKept = [this] {
    std::vector<std::string_view> kept(text_.attributesKept().begin(), text_.attributesKept().end());
    for (const std::string_view name : hintAttributes()) kept.push_back(name);
    return kept;
  }();
  return kKept;
}

// The tree is kept whole, but for the text of scripts and styles that are
// not shown: on many pages the most of their bytes.
bool MainContent::keepsText(const visible::OpenElements& open) const {
  const visible::Node& current = doc_[open.back()];
  const bool code = current.ns == visible::Namespace::html &&
                    (current.name == visible::Name::script || current.name == visible::Name::style);
  return !code || visible::displayOf(current) != visible::Display::none;
}

void MainContent::created(visible::NodeId element, const visible::Tag& tag) {
  text_.created(element, tag);
  if (hints_.size() <= element) hints_.resize(static_cast<std::size_t>(element) + 1);
  hints_[element] = hintsOf(tag);
}

void MainContent::copied(visible::NodeId copy, visible::NodeId element) {
  text_.copied(copy, element);
  if (hints_.size() <= copy) hints_.resize(static_cast<std::size_t>(copy) + 1);
  hints_[copy] = element < hints_.size() ? hints_[element] : Hints{};
}

std::vector<BlockRow> MainContent::keptBlocks() {
  hints_.resize(doc_.size());
  std::vector<BlockRow> rows;
  keepMainContent(doc_, hints_, steps_, &rows);
  return rows;
}

std::string MainContent::finish() {
  hints_.resize(doc_.size());
  keepMainContent(doc_, hints_, steps_);
  return text_.finish();
}

}  // namespace unmarkify::content
