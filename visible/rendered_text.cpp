#include "visible/rendered_text.hpp"

#include <algorithm>
#include <string_view>

#include "visible/default_style.hpp"
#include "visible/element_kinds.hpp"
#include "visible/whitespace.hpp"

namespace unmarkify::visible {

// The items are strings, appended as they come, and required line break
// counts, which wait, as the maximum of a run, until the next string (none
// before the first or after the last). Collapsible white space waits too: a
// run of it becomes one space when more text follows on the same line.
void RenderedText::Items::requireLineBreaks(int count) {
  pendingSpace_ = false;
  atLineStart_ = true;
  pendingBreaks_ = std::max(pendingBreaks_, count);
}

// A string that ends the line's collapsible white space first: "\n" for br,
// "\t" after a table cell, "\n" after a table row.
void RenderedText::Items::separator(char c) {
  pendingSpace_ = false;
  append(std::string_view(&c, 1));
  atLineStart_ = true;
}

// Words joined by single spaces are written as one string: they are what
// collapsing leaves of them.
void RenderedText::Items::collapsedText(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (isSpaceCharacter(text[at])) {
      pendingSpace_ = true;
      ++at;
      continue;
    }
    std::size_t end = at;
    for (;;) {
      while (end < text.size() && !isSpaceCharacter(text[end])) ++end;
      if (end + 1 >= text.size() || text[end] != ' ' || isSpaceCharacter(text[end + 1])) break;
      ++end;
    }
    if (pendingSpace_ && !atLineStart_) append(" ");
    pendingSpace_ = false;
    append(text.substr(at, end - at));
    atLineStart_ = false;
    at = end;
  }
}

void RenderedText::Items::preservedText(std::string_view text) {
  if (text.empty()) return;
  if (pendingSpace_ && !atLineStart_) append(" ");
  pendingSpace_ = false;
  append(text);
  atLineStart_ = text.back() == '\n';
}

// An inline box of its own (inline-block, replaced): white space before it
// stands, and its content starts a line of its own.
void RenderedText::Items::enterAtomic() {
  if (pendingSpace_ && !atLineStart_) append(" ");
  pendingSpace_ = false;
  atLineStart_ = true;
}

void RenderedText::Items::leaveAtomic() {
  pendingSpace_ = false;
  atLineStart_ = false;
}

// A block container's content (a table cell) starts and ends its lines.
void RenderedText::Items::lineEdge() {
  pendingSpace_ = false;
  atLineStart_ = true;
}

std::string RenderedText::Items::take() {
  if (!text_.empty() && text_.back() != '\n') text_.push_back('\n');
  return std::move(text_);
}

void RenderedText::Items::append(std::string_view text) {
  if (started_) text_.append(static_cast<std::size_t>(pendingBreaks_), '\n');
  pendingBreaks_ = 0;
  text_.append(text);
  started_ = true;
}

namespace {

bool isBlockLevel(Display display) { return display == Display::block || display == Display::tableCaption; }

bool isTableBox(Display display) {
  return display == Display::tableRow || display == Display::tableCell || display == Display::tableOther;
}

// Whether a later table-cell box follows the cell in its row.
bool laterCell(const Document& doc, NodeId cell, Steps& steps) {
  for (NodeId s = doc[cell].nextSibling; s != kNoNode; s = doc[s].nextSibling) {
    steps.add();
    if (doc[s].kind == NodeKind::element && displayOf(doc[s]) == Display::tableCell) return true;
  }
  return false;
}

bool holdsRow(const Document& doc, NodeId group, Steps& steps) {
  for (NodeId c = doc[group].firstChild; c != kNoNode; c = doc[c].nextSibling) {
    steps.add();
    if (doc[c].kind == NodeKind::element && displayOf(doc[c]) == Display::tableRow) return true;
  }
  return false;
}

// Whether a later table-row box follows the row in its table: in its row
// group or in a later one.
bool laterRow(const Document& doc, NodeId row, Steps& steps) {
  for (NodeId node = row;;) {
    for (NodeId s = doc[node].nextSibling; s != kNoNode; s = doc[s].nextSibling) {
      steps.add();
      if (doc[s].kind != NodeKind::element) continue;
      const Display display = displayOf(doc[s]);
      if (display == Display::tableRow || (display == Display::tableOther && holdsRow(doc, s, steps))) return true;
    }
    const NodeId parent = doc[node].parent;
    if (parent == kNoNode || doc[parent].kind != NodeKind::element || displayOf(doc[parent]) != Display::tableOther) {
      return false;
    }
    node = parent;
  }
}

// The first summary child of a closed details element; kNoNode for others.
NodeId shownSummary(const Document& doc, NodeId element, Steps& steps) {
  const Node& n = doc[element];
  if (!doc.isHtml(element, Name::details) || n.shown.open) return kNoNode;
  for (NodeId c = n.firstChild; c != kNoNode; c = doc[c].nextSibling) {
    steps.add();
    if (doc.isHtml(c, Name::summary)) return c;
  }
  return kNoNode;
}

// Elements whose children are never rendered: replaced elements and
// controls that show no text of their own.
bool contentHidden(const Node& element) {
  if (element.ns != Namespace::html) return false;
  return isOneOf(element.name, {Name::embed, Name::iframe, Name::img, Name::input, Name::meter, Name::progress,
                              Name::template_, Name::textarea, Name::video});
}

// Open elements the walk does not go into: a table's stray content is put
// before it, and a closed details shows a summary that may come later.
bool waitsForClose(const Document& doc, NodeId element, Display display) {
  if (isTableBox(display) || display == Display::tableCaption) return true;
  const Node& n = doc[element];
  return n.ns == Namespace::html && isOneOf(n.name, {Name::table, Name::tbody, Name::thead, Name::tfoot, Name::tr, Name::td, Name::th, Name::caption,
                                                     Name::colgroup, Name::details});
}

NodeId bodyOf(const Document& doc) {
  for (NodeId html = doc[Document::kRoot].firstChild; html != kNoNode; html = doc[html].nextSibling) {
    if (!doc.isHtml(html, Name::html)) continue;
    for (NodeId c = doc[html].firstChild; c != kNoNode; c = doc[c].nextSibling) {
      if (doc.isHtml(c, Name::body) || doc.isHtml(c, Name::frameset)) return c;
    }
  }
  return kNoNode;
}

bool visibility(const Node& element, bool inherited) {
  return element.shown.visible < 0 ? inherited : element.shown.visible == 1;
}

// The text of every text node below the element, in tree order (a
// template's content is not below it): what innerText gives for a body that
// is not rendered.
std::string descendantText(const Document& doc, NodeId element, Steps& steps) {
  std::string text;
  std::vector<NodeId> stack{element};
  while (!stack.empty()) {
    steps.add();
    const NodeId node = stack.back();
    stack.pop_back();
    if (doc[node].kind == NodeKind::text) text += doc.string(node);
    if (doc.isHtml(node, Name::template_)) continue;
    std::vector<NodeId> children;
    for (NodeId c = doc[node].firstChild; c != kNoNode; c = doc[c].nextSibling) children.push_back(c);
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  if (!text.empty() && text.back() != '\n') text.push_back('\n');
  return text;
}

// Whether `child` of the frame's element is rendered (kNoNode for text not
// yet in a node): a select shows only its options and option groups, an
// option group only its options, a closed details only its first summary.
bool childShown(const Document& doc, NodeId parentId, NodeId summary, NodeId child) {
  const Node& parent = doc[parentId];
  if (parent.ns != Namespace::html || parent.kind != NodeKind::element) return true;
  const auto childIs = [&](Name name) { return child != kNoNode && doc.isHtml(child, name); };
  if (parent.name == Name::select) return childIs(Name::option) || childIs(Name::optgroup);
  // An option group shows only its options inside a select; elsewhere it is
  // a block like any other.
  if (parent.name == Name::optgroup && parent.parent != kNoNode && doc.isHtml(parent.parent, Name::select)) {
    return childIs(Name::option);
  }
  if (parent.name == Name::details && !parent.shown.open) return child != kNoNode && child == summary;
  return true;
}

}  // namespace

void RenderedText::Frames::push_back(const Frame& frame) {
  if (hasTop_ && under_ < kShallow) {
    shallow_[under_] = top_;
  } else if (hasTop_) {
    if (top_.summary != kNoNode) summaries_.emplace_back(nodes_.size(), top_.summary);
    nodes_.push_back(top_.node);
    Shown& shown = doc_[top_.node].shown;
    shown.walkVisible = top_.visible;
    shown.walkPreserve = top_.preserve;
    shown.walkSvgText = top_.svgText;
    shown.walkHidden = !top_.shownContent && top_.display == Display::none;
  }
  if (hasTop_) ++under_;
  top_ = frame;
  hasTop_ = true;
}

void RenderedText::Frames::pop_back() {
  if (under_ == 0) {
    hasTop_ = false;
    return;
  }
  --under_;
  if (under_ < kShallow) {
    top_ = shallow_[under_];
    return;
  }
  const std::size_t depth = nodes_.size() - 1;
  const NodeId node = nodes_[depth];
  NodeId summary = kNoNode;
  if (!summaries_.empty() && summaries_.back().first == depth) {
    summary = summaries_.back().second;
    summaries_.pop_back();
  }
  // What the walk works out on going into an element, as enter() does.
  const Node& n = doc_[node];
  const bool hidden = n.shown.walkHidden;
  top_ = Frame{node,
               hidden ? Display::none : displayOf(n),
               n.shown.walkVisible,
               n.shown.walkPreserve,
               !hidden && !contentHidden(n),
               n.shown.walkSvgText,
               !hidden && doc_.isHtml(node, Name::p),
               summary};
  nodes_.pop_back();
}

namespace {

// What an element's attributes say about showing it, its style attribute
// read once.
Shown shownOf(const Tag& tag, Namespace ns) {
  Shown shown;
  if (ns == Namespace::html) {
    shown.hiddenAttribute = tag.attribute("hidden") != nullptr;
    // open (details, dialog), or for audio the controls that make it shown.
    shown.open = tag.attribute(tag.id == Name::audio ? "controls" : "open") != nullptr;
    if (tag.id == Name::input) {
      const std::string* type = tag.attribute("type");
      shown.hiddenInput = type != nullptr && asciiLowered(*type) == "hidden";
    }
  }
  if (const std::string* style = tag.attribute("style")) {
    const InlineStyle declared = parseStyleAttribute(*style);
    if (declared.display) shown.display = static_cast<std::uint8_t>(static_cast<int>(*declared.display) + 1);
    if (declared.visible) shown.visible = *declared.visible ? 1 : 0;
    shown.blockified = declared.blockified;
  }
  return shown;
}

}  // namespace

std::span<const std::string_view> RenderedText::attributesKept() const {
  static constexpr std::string_view kKept[] = {"hidden", "open", "controls", "type", "style"};
  return kKept;
}

void RenderedText::created(NodeId element, const Tag& tag) { doc_[element].shown = shownOf(tag, doc_[element].ns); }

// A second html or body tag adds what it says of showing only where the
// element says nothing of its own.
void RenderedText::attributesAdded(NodeId element, const Tag& tag) {
  const Shown added = shownOf(tag, Namespace::html);
  Shown& shown = doc_[element].shown;
  const Shown before = shown;
  shown.hiddenAttribute = shown.hiddenAttribute || added.hiddenAttribute;
  if (shown.display == 0 && shown.visible < 0 && !shown.blockified) {
    shown.display = added.display;
    shown.visible = added.visible;
    shown.blockified = added.blockified;
  }
  const bool changed = shown.hiddenAttribute != before.hiddenAttribute || shown.display != before.display ||
                       shown.visible != before.visible || shown.blockified != before.blockified;
  if (changed && doc_[element].entered) throw WrittenTextMoved();
}

void RenderedText::removing(NodeId node) {
  if (doc_[node].entered) throw WrittenTextMoved();
}

// The furthest block leaves the formatting element and the elements
// between, and its children go into a copy of the formatting element. Where
// all of those are plain inline boxes, its text is shown as before, and the
// text written of it stands.
void RenderedText::movingOutOf(NodeId node, const OpenElements& open, Slot from, Slot to) {
  if (!doc_[node].entered) return;
  for (Slot slot = from; slot < to; slot = open.firstAbove(kAnyElement, slot)) {
    if (!isPlainInline(doc_[open.at(slot)])) throw WrittenTextMoved();
  }
}

// The text of script, style, title, textarea, iframe, noembed and noframes
// is shown only where a style attribute displays the element, or as part of
// the body's text content where the html or body element is not rendered;
// only then is it kept, and always in the tree built whole (read again after
// a body was hidden late). xmp's text is shown.
bool RenderedText::keepsText(const OpenElements& open) const {
  const NodeId current = open.back();
  if (!streamed_ || doc_.isHtml(current, Name::xmp)) return true;
  if (doc_[current].shown.display > static_cast<int>(Display::none) + 1) return true;
  const Slot above = open.firstAbove(kAnyElement, 0);
  const NodeId body = above == kNoSlot ? kNoNode : open.at(above);
  const bool bodyHidden = body != kNoNode && doc_.isHtml(body, Name::body) && displayOf(doc_[body]) == Display::none;
  return displayOf(doc_[open.front()]) == Display::none || bodyHidden;
}

bool RenderedText::readsText(NodeId parent, std::string_view text) {
  if (!streamed_ || state_ != State::rendering || stack_.empty() || stack_.back().node != parent ||
      doc_[parent].firstChild != kNoNode) {
    return false;
  }
  const Frame& frame = stack_.back();
  if (frame.shownContent && childShown(doc_, frame.node, frame.summary, kNoNode)) this->text(frame, text);
  return true;
}

void RenderedText::progress(const OpenElements& open) {
  if (!streamed_) return;
  open_ = &open;
  if (state_ == State::waiting) start();
  if (state_ == State::rendering) advance();
}

std::string RenderedText::finish() {
  open_ = nullptr;
  // A body hidden when it began may be shown by a later body tag's style;
  // nothing of it has been read, so it is looked at again whole.
  if (state_ == State::waiting || state_ == State::bodyHidden) start();
  if (state_ == State::bodyHidden) return descendantText(doc_, body_, steps_);
  if (state_ == State::rendering) advance();
  return items_.take();
}

// The walk begins once there is a body. Under an html or body element that
// is not rendered, innerText is the body's text content, read at the end.
void RenderedText::start() {
  body_ = bodyOf(doc_);
  if (body_ == kNoNode) {
    if (open_ == nullptr) state_ = State::noBody;
    return;
  }
  Node& html = doc_[doc_[body_].parent];
  Node& body = doc_[body_];
  if (displayOf(html) == Display::none || displayOf(body) == Display::none) {
    state_ = State::bodyHidden;
    return;
  }
  html.entered = body.entered = true;
  const bool visible = visibility(body, visibility(html, true));
  stack_.push_back(Frame{body_, Display::block, visible, keepsWhiteSpace(body), true, false, false, kNoNode});
  state_ = State::rendering;
}

void RenderedText::advance() {
  if (blocked_ != kNoNode && !stack_.empty()) {
    if (doc_[stack_.back().node].firstChild == blocked_ && isOpen(blocked_)) return;
    blocked_ = kNoNode;
  }
  while (!stack_.empty()) {
    steps_.add();
    const Frame& frame = stack_.back();
    const NodeId child = doc_[frame.node].firstChild;
    if (child == kNoNode) {
      if (isOpen(frame.node)) return;
      leave();
      continue;
    }
    const Node& node = doc_[child];
    if (node.kind != NodeKind::element) {
      if (node.kind == NodeKind::text && frame.shownContent && childShown(doc_, frame.node, frame.summary, child)) {
        text(frame, doc_.string(child));
      }
      consume(child);
      continue;
    }
    const bool open = isOpen(child);
    const Display display = displayOf(node);
    if (!frame.shownContent || !childShown(doc_, frame.node, frame.summary, child) || display == Display::none) {
      // Nothing of it is shown: it goes once closed. Where elements in it
      // may be open still (a form's end tag leaves its descendants open),
      // it is walked, showing nothing, and each goes once closed.
      if (open) {
        blocked_ = child;
        return;
      }
      if (!node.shown.leftOpen || node.firstChild == kNoNode) {
        consume(child);
      } else {
        doc_[child].entered = true;
        stack_.push_back(Frame{child, Display::none, false, frame.preserve, false, frame.svgText, false, kNoNode});
      }
      continue;
    }
    if (doc_.isHtml(child, Name::br)) {
      if (frame.visible) items_.separator('\n');
      consume(child);
      continue;
    }
    if (open ? waitsForClose(doc_, child, display) : isTableBox(display) && isOpen(frame.node)) {
      // A closed cell or row waits for its siblings.
      if (open) blocked_ = child;
      return;
    }
    enter(child, display);
  }
}

void RenderedText::enter(NodeId element, Display display) {
  Node& node = doc_[element];
  node.entered = true;
  const Frame& frame = stack_.back();
  const bool visible = visibility(node, frame.visible);
  const bool paragraph = doc_.isHtml(element, Name::p);
  if (visible && paragraph) items_.requireLineBreaks(2);
  if (visible && isBlockLevel(display)) items_.requireLineBreaks(1);
  if (display == Display::atomic) items_.enterAtomic();
  if (display == Display::tableCell) items_.lineEdge();
  const bool svgText =
      frame.svgText || (node.ns == Namespace::svg && (node.name == Name::text || node.name == Name::foreignobject));
  stack_.push_back(Frame{element, display, visible, frame.preserve || keepsWhiteSpace(node),
                         !contentHidden(node), svgText, paragraph, shownSummary(doc_, element, steps_)});
}

// Leaving a closed element: its separators and line breaks.
void RenderedText::leave() {
  const Frame done = stack_.back();
  stack_.pop_back();
  if (stack_.empty()) return;
  const Display display = done.display;
  if (display == Display::atomic) items_.leaveAtomic();
  if (done.visible) {
    if (display == Display::tableCell) {
      items_.lineEdge();
      if (laterCell(doc_, done.node, steps_)) items_.separator('\t');
    } else if (display == Display::tableRow && laterRow(doc_, done.node, steps_)) {
      items_.separator('\n');
    }
    if (done.paragraph) items_.requireLineBreaks(2);
    if (isBlockLevel(display)) items_.requireLineBreaks(1);
  }
  consume(done.node);
}

// SVG shows text only in its text elements, MathML only in its token
// elements.
void RenderedText::text(const Frame& frame, std::string_view text) {
  const Node& parent = doc_[frame.node];
  const bool inSvg = parent.ns == Namespace::svg;
  const bool mathmlOutsideTokens = parent.ns == Namespace::mathml && !isMathmlTextIntegrationPoint(parent.name);
  if (!frame.visible || (inSvg && !frame.svgText) || mathmlOutsideTokens) return;
  if (frame.preserve) {
    items_.preservedText(text);
  } else {
    items_.collapsedText(text);
  }
}

void RenderedText::consume(NodeId node) {
  doc_.detach(node);
  retiring_.push_back(node);
  while (!retiring_.empty()) {
    const NodeId next = retiring_.back();
    retiring_.pop_back();
    steps_.add();
    for (NodeId c = doc_[next].firstChild; c != kNoNode; c = doc_[c].nextSibling) retiring_.push_back(c);
    doc_.retire(next);
  }
  // Once the page has ended the tree construction names no node again: what
  // is retired goes as it comes, not at the end of a page's whole walk.
  if (open_ == nullptr && doc_.retiredCount() >= kRetiredAtOnce) doc_.releaseRetired();
}

}  // namespace unmarkify::visible
