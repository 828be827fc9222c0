// Which part of the body is its main content. The text of each element is
// counted once, bottom up (its letters, those inside links, its commas);
// each block that holds text of its own scores its ancestors, the nearest
// the most, so that the element under which the page's running text
// gathers scores highest; its hints and the share of its text in links
// weigh the score. Around the element chosen, siblings that score near it
// stay (a thread's posts, an article cut in parts); inside it, the page's
// frame (navigation, banners, forms of few words, blocks of links, the
// comments of an article) and the headline that repeats the title go.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "content/block_model.hpp"
#include "content/main_content.hpp"
#include "visible/default_style.hpp"
#include "visible/element_kinds.hpp"

namespace unmarkify::content {
namespace {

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

// Letters and digits alone, lower-cased, for comparing a headline with the title.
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

// The page hides it itself (hidden, display: none), where a script would
// show it: not what the browser never shows (script, template, head...).
bool pageHides(const Node& n) {
  return n.kind == NodeKind::element && n.ns == visible::Namespace::html &&
         (n.shown.hiddenAttribute || n.shown.display == static_cast<int>(Display::none) + 1) &&
         !n.shown.hiddenInput;
}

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
  bool isFrame(NodeId element, NodeId root) const;
  std::string textOf(NodeId node) const;
  std::string titleText() const;
  void dropRepeats();
  std::vector<NodeId> keptTexts() const;
  void trimEdges();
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
  // Comments hold half the text kept or more: the page is a thread, its
  // posts the content.
  bool thread_ = false;
  std::string title_;  // the page's title, squeezed
  bool headlineGone_ = false;
  int headingsSeen_ = 0;
};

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
      const bool near = child == root && isElement(sibling) && counts_[sibling].score > 0 &&
                        counts_[sibling].score * (1.0F - linkDensity(sibling)) >= std::max(10.0F, 0.2F * rootScore);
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

bool Chooser::isFrame(NodeId element, NodeId root) const {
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
  if (hints.weight <= -2) return small && !isRunningText(element);
  if (hints.comments) return small && !thread_;
  if (isHtml(element, Name::form)) return plainChars(element) < 200;
  // A block of links that are a word or two each: a menu, a list of tags.
  const Counts& counts = counts_[element];
  if (small && isBlock(element) && counts.links >= 2 && counts.linkChars * 2 > chars && plainChars(element) < 300 &&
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
void Chooser::prune(NodeId top, NodeId root) {
  std::vector<NodeId> gone;
  walk(doc_, top, steps_, [&](NodeId node) {
    if (!isElement(node) || visible::displayOf(doc_[node]) == Display::none) return false;
    if (node == top) return true;
    bool frame = isFrame(node, root);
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
  for (const NodeId element : gone) doc_.detach(element);
}

// The text of the outermost elements marked as comments under `top`.
std::uint64_t Chooser::commentChars(NodeId top) const {
  std::uint64_t chars = 0;
  walk(doc_, top, steps_, [&](NodeId node) {
    if (!isElement(node)) return false;
    if (!hints_[node].comments) return true;
    chars += counts_[node].chars;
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

// The text nodes left under the body, in tree order.
std::vector<NodeId> Chooser::keptTexts() const {
  std::vector<NodeId> texts;
  walk(doc_, body_, steps_, [&](NodeId node) {
    const Node& n = doc_[node];
    if (n.kind == NodeKind::text && counts_[node].chars > 0) texts.push_back(node);
    return n.kind == NodeKind::element && visible::displayOf(n) != Display::none;
  });
  return texts;
}

// Before the first block of running text and after the last, what is left
// is the page's edge (a byline, a date, a "skip to content", a price table
// after the story), but headings.
void Chooser::trimEdges() {
  const std::vector<NodeId> texts = keptTexts();
  std::size_t first = texts.size();
  std::size_t last = 0;
  std::uint64_t all = 0;
  std::uint64_t running = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const Counts& block = counts_[block_[texts[i]]];
    all += counts_[texts[i]].chars;
    const bool good = block.ownChars >= 150 || (block.ownChars >= 60 && block.ownCommas >= 1);
    if (!good) continue;
    running += counts_[texts[i]].chars;
    first = std::min(first, i);
    last = i;
  }
  // Only where running text is the most of what is kept: a collection's
  // items are all short.
  if (first == texts.size() || running * 2 < all) return;
  const auto isHeading = [this](NodeId block) {
    return isHtml(block, Name::h1) || isHtml(block, Name::h2) || isHtml(block, Name::h3) || isHtml(block, Name::h4) ||
           isHtml(block, Name::h5) || isHtml(block, Name::h6);
  };
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if ((i < first || i > last) && !isHeading(block_[texts[i]])) doc_.detach(texts[i]);
  }
}

// Each kept block's own text, its features, and what the model says.
void Chooser::weighBlocks(std::vector<BlockRow>* rows) {
  const std::vector<NodeId> texts = keptTexts();
  struct Segment {
    NodeId block;
    std::vector<NodeId> texts;
    std::string text;
  };
  std::vector<Segment> segments;
  std::unordered_map<NodeId, std::size_t> segmentOf;
  for (const NodeId text : texts) {
    const NodeId block = block_[text];
    const auto [at, added] = segmentOf.try_emplace(block, segments.size());
    if (added) segments.push_back(Segment{block, {}, {}});
    Segment& segment = segments[at->second];
    segment.texts.push_back(text);
    segment.text += doc_.string(text);
  }
  if (segments.empty()) return;
  const auto ownAll = [this](NodeId block) { return counts_[block].ownChars + counts_[block].ownLinkChars; };
  const auto isGood = [this](NodeId block) {
    return counts_[block].ownChars >= 150 || (counts_[block].ownChars >= 60 && counts_[block].ownCommas >= 1);
  };
  std::uint64_t all = 0;
  std::uint64_t running = 0;
  std::uint64_t linked = 0;
  std::size_t shortBlocks = 0;
  double lengths = 0;
  std::unordered_map<std::string, std::uint32_t> repeats;
  std::vector<std::string> keys(segments.size());
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const NodeId block = segments[i].block;
    all += ownAll(block);
    linked += counts_[block].ownLinkChars;
    shortBlocks += ownAll(block) < 20;
    lengths += std::log1p(ownAll(block));
    if (isGood(block)) running += ownAll(block);
    // Repeats are counted among short blocks alone: a long one is not
    // furniture, and squeezing every paragraph costs a pass over it.
    if (ownAll(block) < 100) {
      keys[i] = squeezed(segments[i].text);
      ++repeats[keys[i]];
    }
  }
  // The distance of each block to the nearest good one, both ways.
  const std::size_t n = segments.size();
  std::vector<std::size_t> distance(n, n);
  for (std::size_t i = 0, last = n; i < n; ++i) {
    if (isGood(segments[i].block)) last = i;
    if (last != n) distance[i] = i - last;
  }
  for (std::size_t i = n, next = n; i-- > 0;) {
    if (isGood(segments[i].block)) next = i;
    if (next != n) distance[i] = std::min(distance[i], next - i);
  }
  const auto log1 = [](double value) { return static_cast<float>(std::log1p(value)); };
  for (std::size_t i = 0; i < n; ++i) {
    const Segment& segment = segments[i];
    const NodeId block = segment.block;
    const Counts& counts = counts_[block];
    const Context& context = context_[block];
    const std::uint32_t own = ownAll(block);
    std::uint32_t digits = 0;
    for (const char c : segment.text) digits += c >= '0' && c <= '9';
    std::size_t end = segment.text.find_last_not_of(" \t\n\r\f");
    const char lastChar = end == std::string::npos ? ' ' : segment.text[end];
    const NodeId parent = doc_[block].parent == kNoNode ? block : doc_[block].parent;
    BlockFeatures f{};
    f[0] = log1(own);
    f[1] = own == 0 ? 0.0F : static_cast<float>(counts.ownLinkChars) / static_cast<float>(own);
    f[2] = std::min(10.0F, 100.0F * static_cast<float>(counts.ownCommas) / static_cast<float>(std::max(1U, counts.ownChars)));
    f[3] = lastChar == '.' || lastChar == '!' || lastChar == '?' || lastChar == ':' ? 1.0F : 0.0F;
    f[4] = static_cast<float>(digits) / static_cast<float>(std::max(1U, own));
    f[5] = isHtml(block, Name::h1) || isHtml(block, Name::h2) || isHtml(block, Name::h3) || isHtml(block, Name::h4) ||
                   isHtml(block, Name::h5) || isHtml(block, Name::h6)
               ? 1.0F
               : 0.0F;
    f[6] = isHtml(block, Name::li) ? 1.0F : 0.0F;
    f[7] = isHtml(block, Name::td) || isHtml(block, Name::th) ? 1.0F : 0.0F;
    f[8] = isHtml(block, Name::p) ? 1.0F : 0.0F;
    f[9] = visible::keepsWhiteSpace(doc_[block]) ? 1.0F : 0.0F;
    f[10] = context.marked ? 1.0F : 0.0F;
    f[11] = static_cast<float>(std::max<int>(context.lowest, -5)) / 5.0F;
    f[12] = static_cast<float>(std::min<int>(context.highest, 5)) / 5.0F;
    f[13] = context.comments ? 1.0F : 0.0F;
    f[14] = static_cast<float>(i) / static_cast<float>(n);
    f[15] = i == 0 ? 0.0F : log1(ownAll(segments[i - 1].block));
    f[16] = i + 1 == n ? 0.0F : log1(ownAll(segments[i + 1].block));
    f[17] = all == 0 ? 0.0F : static_cast<float>(running) / static_cast<float>(all);
    f[18] = log1(static_cast<double>(all));
    f[19] = own < 100 ? log1(repeats[keys[i]] - 1) : 0.0F;
    f[20] = linkDensity(parent);
    f[21] = log1(counts_[parent].chars) - log1(own);
    f[22] = isGood(block) ? 1.0F : 0.0F;
    f[23] = log1(static_cast<double>(distance[i]));
    f[24] = own > 0 && counts.ownLinkChars == own ? 1.0F : 0.0F;
    f[25] = own < 20 ? 1.0F : 0.0F;
    // The page as a whole: how many blocks, how much of it in links, how
    // short its blocks are.
    f[26] = log1(static_cast<double>(n));
    f[27] = all == 0 ? 0.0F : static_cast<float>(linked) / static_cast<float>(all);
    f[28] = static_cast<float>(shortBlocks) / static_cast<float>(n);
    f[29] = static_cast<float>(lengths / static_cast<double>(n));
    if (rows != nullptr) {
      rows->push_back(BlockRow{segment.text, f});
    } else if (blockScore(f) < 0) {
      for (const NodeId text : segment.texts) doc_.detach(text);
    }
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
    kept += counts_[top].chars;
    comments += commentChars(top);
  }
  thread_ = comments * 2 >= kept && comments > 0;
  title_ = titleText();
  for (const NodeId top : tops) prune(top, root);
  dropRepeats();
  trimEdges();
  weighBlocks(rows);
}

}  // namespace

void keepMainContent(Document& document, std::span<const Hints> hints, visible::Steps& steps,
                     std::vector<BlockRow>* rows) {
  Chooser(document, hints, steps).run(rows);
}

}  // namespace unmarkify::content
