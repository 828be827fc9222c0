#include "visible/rendered_text.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "visible/default_style.hpp"
#include "visible/element_kinds.hpp"
#include "visible/whitespace.hpp"

namespace visible {

namespace {

// The display an element gets: the default style sheet's, unless its style
// attribute declares another.
Display displayOf(const Node& element) {
  Display display = defaultDisplay(element);
  if (element.shown.display != 0) display = static_cast<Display>(element.shown.display - 1);
  if (element.shown.blockified && display != Display::none && display != Display::contents) display = Display::block;
  return display;
}

bool isBlockLevel(Display display) { return display == Display::block || display == Display::tableCaption; }

// The list of items the collection steps make, kept as text as it comes:
// strings are appended, and required line break counts wait, as the maximum
// of a run, until the next string (none before the first or after the last).
// Collapsible white space waits too: a run of it becomes one space when more
// text follows on the same line.
class Items {
 public:
  void requireLineBreaks(int count) {
    pendingSpace_ = false;
    atLineStart_ = true;
    pendingBreaks_ = std::max(pendingBreaks_, count);
  }

  // A string that ends the line's collapsible white space first: "\n" for
  // br, "\t" after a table cell, "\n" after a table row.
  void separator(char c) {
    pendingSpace_ = false;
    append(std::string_view(&c, 1));
    atLineStart_ = true;
  }

  void collapsedText(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
      if (isSpaceCharacter(text[at])) {
        pendingSpace_ = true;
        ++at;
        continue;
      }
      std::size_t end = at;
      while (end < text.size() && !isSpaceCharacter(text[end])) ++end;
      if (pendingSpace_ && !atLineStart_) append(" ");
      pendingSpace_ = false;
      append(text.substr(at, end - at));
      atLineStart_ = false;
      at = end;
    }
  }

  void preservedText(std::string_view text) {
    if (text.empty()) return;
    if (pendingSpace_ && !atLineStart_) append(" ");
    pendingSpace_ = false;
    append(text);
    atLineStart_ = text.back() == '\n';
  }

  // An inline box of its own (inline-block, replaced): white space before
  // it stands, and its content starts a line of its own.
  void enterAtomic() {
    if (pendingSpace_ && !atLineStart_) append(" ");
    pendingSpace_ = false;
    atLineStart_ = true;
  }
  void leaveAtomic() {
    pendingSpace_ = false;
    atLineStart_ = false;
  }

  // A block container's content (a table cell) starts and ends its lines.
  void lineEdge() {
    pendingSpace_ = false;
    atLineStart_ = true;
  }

  std::string take() {
    if (!text_.empty() && text_.back() != '\n') text_.push_back('\n');
    return std::move(text_);
  }

 private:
  void append(std::string_view text) {
    if (!text_.empty() || started_) text_.append(static_cast<std::size_t>(pendingBreaks_), '\n');
    pendingBreaks_ = 0;
    text_.append(text);
    started_ = true;
  }

  std::string text_;
  int pendingBreaks_ = 0;
  bool started_ = false;
  bool pendingSpace_ = false;
  bool atLineStart_ = true;
};

// Whether a later table-cell box follows the cell in its row.
bool laterCell(const Document& doc, NodeId cell) {
  for (NodeId s = doc[cell].nextSibling; s != kNoNode; s = doc[s].nextSibling) {
    if (doc[s].kind == NodeKind::element && displayOf(doc[s]) == Display::tableCell) return true;
  }
  return false;
}

bool holdsRow(const Document& doc, NodeId group) {
  for (NodeId c = doc[group].firstChild; c != kNoNode; c = doc[c].nextSibling) {
    if (doc[c].kind == NodeKind::element && displayOf(doc[c]) == Display::tableRow) return true;
  }
  return false;
}

// Whether a later table-row box follows the row in its table: in its row
// group or in a later one.
bool laterRow(const Document& doc, NodeId row) {
  for (NodeId node = row;;) {
    for (NodeId s = doc[node].nextSibling; s != kNoNode; s = doc[s].nextSibling) {
      if (doc[s].kind != NodeKind::element) continue;
      const Display display = displayOf(doc[s]);
      if (display == Display::tableRow || (display == Display::tableOther && holdsRow(doc, s))) return true;
    }
    const NodeId parent = doc[node].parent;
    if (parent == kNoNode || doc[parent].kind != NodeKind::element || displayOf(doc[parent]) != Display::tableOther) {
      return false;
    }
    node = parent;
  }
}

// What the walk knows of the element it is in.
struct Frame {
  NodeId node;
  NodeId next;         // the child to visit next
  Display display;
  bool visible;        // computed visibility
  bool preserve;       // white-space: pre
  bool shownContent;   // whether its children are rendered at all
  bool svgText;        // inside an SVG text element: its text is shown
  bool paragraph;      // a p element: two line breaks
  NodeId summary;      // a closed details element's first summary, its one child shown
};

// The first summary child of a closed details element; kNoNode for others.
NodeId shownSummary(const Document& doc, NodeId element) {
  const Node& n = doc[element];
  if (!doc.isHtml(element, "details") || n.shown.open) return kNoNode;
  for (NodeId c = n.firstChild; c != kNoNode; c = doc[c].nextSibling) {
    if (doc.isHtml(c, "summary")) return c;
  }
  return kNoNode;
}

// Whether `child` of the frame's element is rendered: a select shows only
// its options and option groups, an option group only its options, a closed
// details only its first summary.
bool childShown(const Document& doc, const Frame& frame, NodeId child) {
  const Node& parent = doc[frame.node];
  if (parent.ns != Namespace::html || parent.kind != NodeKind::element) return true;
  if (parent.name == "select") return doc.isHtml(child, "option") || doc.isHtml(child, "optgroup");
  // An option group shows only its options inside a select; elsewhere it is
  // a block like any other.
  if (parent.name == "optgroup" && parent.parent != kNoNode && doc.isHtml(parent.parent, "select")) {
    return doc.isHtml(child, "option");
  }
  if (parent.name == "details" && !parent.shown.open) return child == frame.summary;
  return true;
}

// Elements whose children are never rendered: replaced elements and
// controls that show no text of their own.
bool contentHidden(const Node& element) {
  if (element.ns != Namespace::html) return false;
  static constexpr std::string_view kNoContent[] = {"embed", "iframe", "img", "input", "meter", "progress",
                                                    "template", "textarea", "video"};
  return std::find(std::begin(kNoContent), std::end(kNoContent), element.name) != std::end(kNoContent);
}

NodeId bodyOf(const Document& doc) {
  for (NodeId html = doc[Document::kRoot].firstChild; html != kNoNode; html = doc[html].nextSibling) {
    if (!doc.isHtml(html, "html")) continue;
    for (NodeId c = doc[html].firstChild; c != kNoNode; c = doc[c].nextSibling) {
      if (doc.isHtml(c, "body") || doc.isHtml(c, "frameset")) return c;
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
std::string descendantText(const Document& doc, NodeId element) {
  std::string text;
  std::vector<NodeId> stack{element};
  while (!stack.empty()) {
    const NodeId node = stack.back();
    stack.pop_back();
    if (doc[node].kind == NodeKind::text) text += doc[node].name;
    if (doc.isHtml(node, "template")) continue;
    std::vector<NodeId> children;
    for (NodeId c = doc[node].firstChild; c != kNoNode; c = doc[c].nextSibling) children.push_back(c);
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  if (!text.empty() && text.back() != '\n') text.push_back('\n');
  return text;
}

}  // namespace

std::string renderedText(const Document& doc) {
  const NodeId body = bodyOf(doc);
  if (body == kNoNode) return {};
  const Node& html = doc[doc[body].parent];
  if (displayOf(html) == Display::none || displayOf(doc[body]) == Display::none) return descendantText(doc, body);
  Items items;
  std::vector<Frame> stack;
  const bool bodyVisible = visibility(doc[body], visibility(html, true));
  stack.push_back(Frame{body, doc[body].firstChild, Display::block, bodyVisible, keepsWhiteSpace(doc[body]), true,
                        false, false, kNoNode});
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == kNoNode) {
      // Leaving the element: its separators and line breaks.
      const Frame done = frame;
      stack.pop_back();
      if (stack.empty()) break;
      if (done.display == Display::atomic) items.leaveAtomic();
      if (!done.visible) continue;
      if (done.display == Display::tableCell) {
        items.lineEdge();
        if (laterCell(doc, done.node)) items.separator('\t');
      } else if (done.display == Display::tableRow && laterRow(doc, done.node)) {
        items.separator('\n');
      }
      if (done.paragraph) items.requireLineBreaks(2);
      if (isBlockLevel(done.display)) items.requireLineBreaks(1);
      continue;
    }
    const NodeId child = frame.next;
    frame.next = doc[child].nextSibling;
    if (!frame.shownContent || !childShown(doc, frame, child)) continue;
    const Node& node = doc[child];
    if (node.kind == NodeKind::text) {
      // SVG shows text only in its text elements, MathML only in its token
      // elements.
      const Node& parent = doc[frame.node];
      const bool inSvg = parent.ns == Namespace::svg;
      const bool mathmlOutsideTokens = parent.ns == Namespace::mathml && !isMathmlTextIntegrationPoint(parent.name);
      if (!frame.visible || (inSvg && !frame.svgText) || mathmlOutsideTokens) continue;
      if (frame.preserve) {
        items.preservedText(node.name);
      } else {
        items.collapsedText(node.name);
      }
      continue;
    }
    if (node.kind != NodeKind::element) continue;
    if (doc.isHtml(child, "br")) {
      if (frame.visible && displayOf(node) != Display::none) items.separator('\n');
      continue;
    }
    const Display display = displayOf(node);
    if (display == Display::none) continue;
    const bool visible = visibility(node, frame.visible);
    const bool paragraph = doc.isHtml(child, "p");
    if (visible && paragraph) items.requireLineBreaks(2);
    if (visible && isBlockLevel(display)) items.requireLineBreaks(1);
    if (display == Display::atomic) items.enterAtomic();
    if (display == Display::tableCell) items.lineEdge();
    const bool svgText =
        frame.svgText || (node.ns == Namespace::svg && (node.name == "text" || node.name == "foreignobject"));
    stack.push_back(Frame{child, node.firstChild, display, visible, frame.preserve || keepsWhiteSpace(node),
                          !contentHidden(node), svgText, paragraph, shownSummary(doc, child)});
  }
  return items.take();
}

}  // namespace visible
