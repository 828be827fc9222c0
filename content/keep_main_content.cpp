// Which part of the body is its main content, by rules. Running text that
// the page hides for its script to show is shown first. The text of each
// element is counted once, bottom up (its letters, those inside links, its
// commas); each block that holds text of its own scores its ancestors, the
// nearest the most, so that the element under which the page's running
// text gathers scores highest; its hints and the share of its text in
// links weigh the score. The element chosen stands for the page where it
// holds most of the text; around it, siblings that score near it stay (a
// thread's posts, an article cut in parts). Then the page's frame goes
// (navigation, banners, forms of few words, blocks of short links, the
// comments of an article, labels repeated with every item, the headline
// that repeats the title), and what is left goes to the block model
// (block_features.cpp).
#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "content/chooser.hpp"
#include "content/main_content.hpp"
#include "visible/element_kinds.hpp"

namespace unmarkify::content {
namespace {

struct TextCounts {
  std::uint32_t chars = 0;   // letters and signs: bytes that start a UTF-8 sequence and are no white space
  std::uint32_t commas = 0;  // commas, and the ideographic ones (U+3001, U+FF0C)
};

TextCounts countsOf(std::string_view text) {
  TextCounts counts;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char byte = bytes[i];
    const bool space = byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f';
    counts.chars += !space && (byte & 0xC0) != 0x80;
    if (byte == ',') {
      ++counts.commas;
    } else if (i >= 2 && ((byte == 0x81 && bytes[i - 2] == 0xE3 && bytes[i - 1] == 0x80) ||
                          (byte == 0x8C && bytes[i - 2] == 0xEF && bytes[i - 1] == 0xBC))) {
      ++counts.commas;
    }
  }
  return counts;
}

// The page hides it itself (hidden, display: none), where a script would
// show it: not what the browser never shows (script, template, head...).
bool pageHides(const Node& n) {
  return n.kind == NodeKind::element && n.ns == visible::Namespace::html &&
         (n.shown.hiddenAttribute || n.shown.display == static_cast<int>(Display::none) + 1) &&
         !n.shown.hiddenInput;
}

}  // namespace

std::string squeezed(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 'A' && byte <= 'Z') {
      out += static_cast<char>(byte - 'A' + 'a');
    } else if ((byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte >= 0x80) {
      out += c;
    }
  }
  return out;
}

NodeId Chooser::findBody() const {
  for (NodeId html = doc_[Document::kRoot].firstChild; html != kNoNode; html = doc_[html].nextSibling) {
    if (!isHtml(html, Name::html)) continue;
    for (NodeId child = doc_[html].firstChild; child != kNoNode; child = doc_[child].nextSibling) {
      if (isHtml(child, Name::body)) return child;
    }
  }
  return kNoNode;
}

// The body's nodes, into the elements shown and, with `throughHidden`,
// those the page hides.
void Chooser::collect(bool throughHidden) {
  order_.clear();
  order_.reserve(doc_.size());
  walk(doc_, body_, steps_, [&](NodeId node) {
    order_.push_back(node);
    const Node& n = doc_[node];
    return n.kind == NodeKind::element && (visible::displayOf(n) != Display::none || (throughHidden && pageHides(n)));
  });
}

// Running text the page hides (a tab's description, a part the page's
// script streams in) is shown as the script would show it.
void Chooser::revealHidden() {
  collect(true);
  const bool hides = std::any_of(order_.begin(), order_.end(), [this](NodeId node) {
    return pageHides(doc_[node]) && doc_[node].firstChild != kNoNode;
  });
  if (!hides) return;
  count();
  for (const NodeId node : order_) {
    Node& n = doc_[node];
    if (!pageHides(n) || !isRunningText(node)) continue;
    n.shown.hiddenAttribute = false;
    if (n.shown.display == static_cast<int>(Display::none) + 1) n.shown.display = 0;
  }
}

void Chooser::count() {
  counts_.assign(doc_.size(), Counts{});
  block_.assign(doc_.size(), kNoNode);
  inLink_.assign(doc_.size(), false);
  context_.assign(doc_.size(), Context{});
  block_[body_] = body_;
  for (const NodeId node : order_) {
    const NodeId parent = doc_[node].parent;
    if (node == body_) continue;
    inLink_[node] = inLink_[parent] || isHtml(parent, Name::a);
    Context& context = context_[node];
    context = context_[parent];
    if (isElement(node)) {
      const Hints& hints = hints_[node];
      context.lowest = std::min(context.lowest, hints.weight);
      context.highest = std::max(context.highest, hints.weight);
      context.marked = context.marked || hints.body || isHtml(node, Name::article) || isHtml(node, Name::main);
      context.comments = context.comments || hints.comments;
    }
    // Each node's nearest block, the parent's for inline ones: one step a node.
    block_[node] = doc_[node].kind == NodeKind::element && isBlock(node) ? node : block_[parent];
    if (doc_[node].kind == NodeKind::text) {
      const std::string_view text = doc_.string(node);
      Counts& counts = counts_[node];
      const TextCounts textCounts = countsOf(text);
      counts.chars = textCounts.chars;
      counts.commas = textCounts.commas;
      if (inLink_[node]) {
        counts.linkChars = counts.chars;
        counts_[block_[node]].ownLinkChars += counts.chars;
      } else {
        counts_[block_[node]].ownChars += counts.chars;
        counts_[block_[node]].ownCommas += counts.commas;
      }
    }
  }
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    const NodeId node = *it;
    if (node == body_) break;
    const Counts& counts = counts_[node];
    Counts& parent = counts_[doc_[node].parent];
    parent.chars += counts.chars;
    parent.linkChars += counts.linkChars;
    parent.commas += counts.commas;
    parent.links += counts.links + (isHtml(node, Name::a) ? 1 : 0);
  }
}

// Each block of 25 letters of its own or more scores itself and its
// parent in full, its grandparent by half, the three above by a third of
// their distance: running text gathers under the element that holds it.
void Chooser::score() {
  for (const NodeId node : order_) {
    const Counts& counts = counts_[node];
    if (!isElement(node) || counts.ownChars < 25) continue;
    const float points = 1.0F + static_cast<float>(counts.ownCommas) + std::min(counts.ownChars / 100.0F, 3.0F);
    NodeId at = node;
    for (int level = 0; level < 6 && at != kNoNode; ++level) {
      const float share = level <= 1 ? 1.0F : level == 2 ? 0.5F : 1.0F / static_cast<float>((level - 1) * 3);
      counts_[at].score += points * share;
      steps_.add();
      if (at == body_) break;
      at = doc_[at].parent;
    }
  }
}

NodeId Chooser::choose() const {
  NodeId best = body_;
  float bestScore = 0;
  for (const NodeId node : order_) {
    if (!isElement(node) || counts_[node].score <= 0) continue;
    const Hints& hints = hints_[node];
    float value = counts_[node].score * (1.0F - linkDensity(node));
    value += 5.0F * static_cast<float>(std::clamp<int>(hints.weight, -5, 5));
    if (hints.body || isHtml(node, Name::article) || isHtml(node, Name::main)) value *= 1.25F;
    if (hints.boilerplate || isHtml(node, Name::nav) || isHtml(node, Name::aside) || isHtml(node, Name::footer)) {
      value *= 0.2F;
    }
    if (value > bestScore) {
      bestScore = value;
      best = node;
    }
  }
  // Up while the parent adds little text of its own beside links: the
  // headings and lists around the running text belong to it.
  while (best != body_) {
    steps_.add();
    const NodeId parent = doc_[best].parent;
    if (static_cast<float>(plainChars(best)) < 0.8F * static_cast<float>(plainChars(parent))) break;
    best = parent;
  }
  return best;
}

// Everything beside the path from the body down to the root goes, but the
// root's siblings that score near it: those kept, the root first.
std::vector<NodeId> Chooser::keepAround(NodeId root) {
  std::vector<NodeId> kept{root};
  if (root == body_) return kept;
  const float rootScore = counts_[root].score * (1.0F - linkDensity(root));
  std::vector<NodeId> gone;
  for (NodeId child = root; child != body_; child = doc_[child].parent) {
    const NodeId parent = doc_[child].parent;
    for (NodeId sibling = doc_[parent].firstChild; sibling != kNoNode; sibling = doc_[sibling].nextSibling) {
      steps_.add();
      if (sibling == child) continue;
      // A sibling of the root's own kind (the next post of a thread) stays
      // however short.
      const bool sameKind = isElement(sibling) && hints_[sibling].kind != 0 &&
                            hints_[sibling].kind == hints_[root].kind && doc_[sibling].name == doc_[root].name &&
                            counts_[sibling].chars > 0;
      const bool near = child == root && isElement(sibling) &&
                        (sameKind || (counts_[sibling].score > 0 && counts_[sibling].score * (1.0F - linkDensity(sibling)) >=
                                                                        std::max(10.0F, 0.2F * rootScore)));
      if (near) {
        kept.push_back(sibling);
      } else {
        gone.push_back(sibling);
      }
    }
  }
  for (const NodeId node : gone) doc_.detach(node);
  return kept;
}

bool Chooser::isFrame(NodeId element, NodeId root, bool byWords) const {
  const Hints& hints = hints_[element];
  const std::uint32_t chars = counts_[element].chars;
  const bool small = chars * 2 < counts_[root].chars;
  if (isHtml(element, Name::nav) || isHtml(element, Name::aside) || isHtml(element, Name::footer)) {
    return small || linkDensity(element) > 0.5F;
  }
  if (isHtml(element, Name::header)) return small;
  if (hints.body) return false;
  if (hints.boilerplate) return small;
  // A class that names the frame, but not on running text: a block of
  // sentences, few of its words in links, is read whatever it is called.
  if (byWords && hints.weight <= -2) return small && !isRunningText(element);
  if (hints.comments) return small && !thread_;
  if (isHtml(element, Name::form)) return plainChars(element) < 200;
  // A block of links that are a word or two each: a menu, a list of tags.
  const Counts& counts = counts_[element];
  if (byWords && small && isBlock(element) && counts.links >= 2 && counts.linkChars * 2 > chars && plainChars(element) < 300 &&
      counts.linkChars < 20 * counts.links) {
    return true;
  }
  return false;
}

std::string Chooser::textOf(NodeId node) const {
  std::string text;
  std::vector<NodeId> pending{node};
  while (!pending.empty()) {
    const NodeId at = pending.back();
    pending.pop_back();
    steps_.add();
    if (doc_[at].kind == NodeKind::text) {
      text += doc_.string(at);
      text += ' ';
      continue;
    }
    std::vector<NodeId> children;
    for (NodeId child = doc_[at].firstChild; child != kNoNode; child = doc_[child].nextSibling) children.push_back(child);
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return text;
}

std::string Chooser::titleText() const {
  for (NodeId html = doc_[Document::kRoot].firstChild; html != kNoNode; html = doc_[html].nextSibling) {
    for (NodeId head = doc_[html].firstChild; head != kNoNode; head = doc_[head].nextSibling) {
      if (!isHtml(head, Name::head)) continue;
      for (NodeId child = doc_[head].firstChild; child != kNoNode; child = doc_[child].nextSibling) {
        if (isHtml(child, Name::title)) return squeezed(textOf(child));
      }
    }
  }
  return {};
}

// Takes the frame out of `top`, one of the elements kept beside the root.
// Where the class words and the lists of short links would take most of it
// (a shop's grid called "search-results", a list whose anchor is
// "skip-to-products", a page that lists names), they are the content, not
// its frame, and only the frame's tags and roles go.
void Chooser::prune(NodeId top, NodeId root) {
  const int headingsSeen = headingsSeen_;
  const bool headlineGone = headlineGone_;
  std::vector<NodeId> gone = frameOf(top, root, true);
  std::uint64_t goneChars = 0;
  for (const NodeId element : gone) goneChars += counts_[element].chars;
  if (goneChars * 10 > counts_[top].chars * 7) {
    headingsSeen_ = headingsSeen;
    headlineGone_ = headlineGone;
    gone = frameOf(top, root, false);
  }
  for (const NodeId element : gone) doc_.detach(element);
}

// The outermost elements of the frame under `top`; `byWords`, also those
// that class words and lists of short links call frame.
std::vector<NodeId> Chooser::frameOf(NodeId top, NodeId root, bool byWords) {
  std::vector<NodeId> gone;
  walk(doc_, top, steps_, [&](NodeId node) {
    if (!isElement(node) || visible::displayOf(doc_[node]) == Display::none) return false;
    if (node == top) return true;
    bool frame = isFrame(node, root, byWords);
    // The headline is among the first headings, and short: a page of
    // headings nested in headings has each read once at most.
    if (!frame && !headlineGone_ && headingsSeen_ < 8 && (isHtml(node, Name::h1) || isHtml(node, Name::h2)) &&
        counts_[node].chars <= 300) {
      ++headingsSeen_;
      const std::string headline = squeezed(textOf(node));
      frame = !headline.empty() && title_.find(headline) != std::string::npos;
      headlineGone_ = frame;
    }
    if (frame) gone.push_back(node);
    return !frame;
  });
  return gone;
}

// The text outside links of the outermost elements marked as comments
// under `top`.
std::uint64_t Chooser::commentChars(NodeId top) const {
  std::uint64_t chars = 0;
  walk(doc_, top, steps_, [&](NodeId node) {
    if (!isElement(node)) return false;
    if (!hints_[node].comments) return true;
    chars += plainChars(node);
    return false;
  });
  return chars;
}

// Short texts that stand three times or more in the body ("Add to cart",
// "Read more", "Loading..."): the page's furniture around each item.
void Chooser::dropRepeats() {
  std::unordered_map<std::string, std::uint32_t> seen;
  std::vector<std::pair<NodeId, std::string>> shortTexts;
  for (const NodeId node : order_) {
    if (doc_[node].kind != NodeKind::text || counts_[node].chars == 0 || counts_[node].chars > 40) continue;
    // A label: all the text of its element or its block, and no code.
    const NodeId block = block_[node];
    const bool alone = counts_[block].chars == counts_[node].chars;
    if (!alone || visible::keepsWhiteSpace(doc_[block])) continue;
    std::string key = squeezed(doc_.string(node));
    if (key.empty()) continue;
    ++seen[key];
    shortTexts.emplace_back(node, std::move(key));
  }
  for (const auto& [node, key] : shortTexts) {
    if (seen[key] >= 3) doc_.detach(node);
  }
}

void Chooser::run(std::vector<BlockRow>* rows) {
  body_ = findBody();
  if (body_ == kNoNode) return;
  revealHidden();
  collect(false);
  count();
  score();
  NodeId root = choose();
  // The element chosen stands for the page where it holds most of its text,
  // or where the page marks it as its main part and it holds much of it;
  // else all the body is kept but its frame.
  const bool marked = hints_[root].body || isHtml(root, Name::article) || isHtml(root, Name::main);
  const std::uint64_t rootChars = plainChars(root);
  const std::uint64_t bodyChars = plainChars(body_);
  if (!((marked && rootChars * 5 >= bodyChars * 2) || rootChars * 10 >= bodyChars * 6)) root = body_;
  const std::vector<NodeId> tops = keepAround(root);
  std::uint64_t kept = 0;
  std::uint64_t comments = 0;
  for (const NodeId top : tops) {
    kept += plainChars(top);
    comments += commentChars(top);
  }
  // A thread: its posts, marked as comments or replies, hold two fifths of
  // the text kept, links apart (a list of other threads beside it is
  // mostly links).
  thread_ = comments * 5 >= kept * 2 && comments > 0;
  title_ = titleText();
  for (const NodeId top : tops) prune(top, root);
  dropRepeats();
  weighBlocks(rows);
}


void keepMainContent(Document& document, std::span<const Hints> hints, visible::Steps& steps,
                     std::vector<BlockRow>* rows) {
  Chooser(document, hints, steps).run(rows);
}

}  // namespace unmarkify::content
