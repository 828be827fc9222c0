/*
 * Computes the visible text of a page from a Gumbo parse tree, in two phases. The Collector walks
 * the body recursively and turns text, line breaks, table separators and box edges into a flat
 * list of items, handing visibility and white space handling down through a Context. The function
 * joined then reads that list once, from front to back, and decides which spaces and line feeds
 * are really written. When the root or the body is not displayed, both phases are skipped and the
 * plain text content is returned.
 */
#include "tests/oracle/visible_model.hpp"

#include <gumbo.h>

#include <memory>
#include <variant>
#include <vector>

#include "visible/default_style.hpp"
#include "visible/element_kinds.hpp"

namespace oracle {

namespace {

using unmarkify::visible::Display;

// The items of the collection steps: text (kept as written, or with its
// white space to collapse), a required line break count, a string that
// stands alone ("\n" of br, "\t" between cells, "\n" between rows), and the
// edges of an inline box of its own and of a cell's content.
struct Text {
  std::string text;
  bool preserved;
};
struct LineBreaks {
  int count;
};
struct Separator {
  char c;
};
enum class Edge { atomicStart, atomicEnd, cell };
using Item = std::variant<Text, LineBreaks, Separator, Edge>;

// Gumbo has no name for a tag it does not know, so the name is cut out of the source text. The
// piece is a copy, which leaves the element unchanged, but it points into the page, so the page
// must outlive the tree.
std::string nameOf(const GumboElement& element) {
  if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
  GumboStringPiece piece = element.original_tag;
  gumbo_tag_from_original_text(&piece);
  return unmarkify::visible::asciiLowered(std::string_view(piece.data, piece.length));
}

// Gives nullptr only when the attribute is absent. An attribute written without a value still
// counts as present, which the tests for "hidden" and "open" rely on.
const char* attribute(const GumboElement& element, const char* name) {
  const GumboAttribute* found = gumbo_get_attribute(&element.attributes, name);
  return found != nullptr ? found->value : nullptr;
}

// The engine's picture of an element, for its style tables.
unmarkify::visible::Node nodeOf(const GumboNode* node) {
  const GumboElement& element = node->v.element;
  const std::string name = nameOf(element);
  unmarkify::visible::Node n;
  n.name = unmarkify::visible::nameForText(name);
  n.ns = element.tag_namespace == GUMBO_NAMESPACE_SVG      ? unmarkify::visible::Namespace::svg
         : element.tag_namespace == GUMBO_NAMESPACE_MATHML ? unmarkify::visible::Namespace::mathml
                                                           : unmarkify::visible::Namespace::html;
  if (n.ns == unmarkify::visible::Namespace::html) {
    n.shown.hiddenAttribute = attribute(element, "hidden") != nullptr;
    // For audio the open flag carries the "controls" attribute, for every other element "open".
    n.shown.open = attribute(element, name == "audio" ? "controls" : "open") != nullptr;
    const char* type = attribute(element, "type");
    n.shown.hiddenInput = name == "input" && type != nullptr && unmarkify::visible::asciiLowered(type) == "hidden";
  }
  if (const char* style = attribute(element, "style")) {
    const unmarkify::visible::InlineStyle declared = unmarkify::visible::parseStyleAttribute(style);
    // Stored as the enum value plus one, so the first display value is 1 and not 0.
    if (declared.display) n.shown.display = static_cast<std::uint8_t>(static_cast<int>(*declared.display) + 1);
    // Left at its default when the style does not declare it; the readers below take a negative
    // value as "inherit from the parent".
    if (declared.visible) n.shown.visible = *declared.visible ? 1 : 0;
    n.shown.blockified = declared.blockified;
  }
  return n;
}

bool isElement(const GumboNode* node) {
  return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

bool isHtml(const GumboNode* node, std::string_view name) {
  return isElement(node) && node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML && nameOf(node->v.element) == name;
}

// The node must be a document or an element: anything else would be read through the wrong member
// of the union. The document case is needed by laterRow, which may climb to the root.
std::vector<const GumboNode*> childrenOf(const GumboNode* node) {
  std::vector<const GumboNode*> children;
  const GumboVector& list = node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
  for (unsigned i = 0; i < list.length; ++i) children.push_back(static_cast<const GumboNode*>(list.data[i]));
  return children;
}

bool isText(const GumboNode* node) {
  return node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA;
}

// What a child inherits. Visibility can be switched off and on again further down, while preserved
// and svgText, once true, stay true for the whole subtree.
struct Context {
  bool visible;
  bool preserved;
  bool svgText;
};

class Collector {
 public:
  std::vector<Item> items;

  // The rendered text collection steps for the children of an element.
  void children(const GumboNode* parent, const Context& context) {
    const unmarkify::visible::Node parentNode = nodeOf(parent);
    const std::string parentName = nameOf(parent->v.element);
    if (parentNode.ns == unmarkify::visible::Namespace::html &&
        (parentName == "embed" || parentName == "iframe" || parentName == "img" || parentName == "input" ||
         parentName == "meter" || parentName == "progress" || parentName == "textarea" || parentName == "video" ||
         parent->type == GUMBO_NODE_TEMPLATE)) {
      return;
    }
    const std::vector<const GumboNode*> all = childrenOf(parent);
    const GumboNode* summary = nullptr;
    // A closed details shows its first summary child alone. Without one, summary stays null, no
    // child equals it, and nothing is collected.
    const bool closedDetails = isHtml(parent, "details") && !parentNode.shown.open;
    if (closedDetails) {
      for (const GumboNode* c : all) {
        if (isHtml(c, "summary")) {
          summary = c;
          break;
        }
      }
    }
    const bool inSelect = isHtml(parent, "select");
    const bool optgroupInSelect = isHtml(parent, "optgroup") && parent->parent != nullptr && isHtml(parent->parent, "select");
    for (std::size_t i = 0; i < all.size(); ++i) {
      const GumboNode* child = all[i];
      // This also drops text nodes lying directly in the select, since isHtml is false for them.
      if (inSelect && !isHtml(child, "option") && !isHtml(child, "optgroup")) continue;
      if (optgroupInSelect && !isHtml(child, "option")) continue;
      if (closedDetails && child != summary) continue;
      if (isText(child)) {
        const bool shownHere = parentNode.ns == unmarkify::visible::Namespace::html ||
                               (parentNode.ns == unmarkify::visible::Namespace::svg && context.svgText) ||
                               (parentNode.ns == unmarkify::visible::Namespace::mathml &&
                                unmarkify::visible::isMathmlTextIntegrationPoint(parentNode.name));
        if (context.visible && shownHere) items.push_back(Text{child->v.text.text, context.preserved});
        continue;
      }
      if (!isElement(child)) continue;
      const unmarkify::visible::Node node = nodeOf(child);
      const std::string childName = nameOf(child->v.element);
      const Display display = unmarkify::visible::displayOf(node);
      // Display none drops the whole subtree. An invisible element is still walked, because a
      // descendant may make itself visible again.
      if (display == Display::none) continue;
      if (isHtml(child, "br")) {
        if (context.visible) items.push_back(Separator{'\n'});
        continue;
      }
      const bool visible = node.shown.visible < 0 ? context.visible : node.shown.visible == 1;
      const bool paragraph = isHtml(child, "p");
      const bool blockLevel = display == Display::block || display == Display::tableCaption;
      // A paragraph that is also block level asks for 2 and for 1; joined keeps the larger, so one
      // empty line separates it from its neighbours.
      if (visible && paragraph) items.push_back(LineBreaks{2});
      if (visible && blockLevel) items.push_back(LineBreaks{1});
      if (display == Display::atomic) items.push_back(Edge::atomicStart);
      if (display == Display::tableCell) items.push_back(Edge::cell);
      const Context inner{visible, context.preserved || unmarkify::visible::keepsWhiteSpace(node),
                          context.svgText || (node.ns == unmarkify::visible::Namespace::svg &&
                                              (childName == "text" || childName == "foreignobject"))};
      this->children(child, inner);
      // Pushed before the visibility test below, so that each atomicStart has its atomicEnd even
      // for an invisible box.
      if (display == Display::atomic) items.push_back(Edge::atomicEnd);
      if (!visible) continue;
      if (display == Display::tableCell) {
        items.push_back(Edge::cell);
        // Only written when another cell follows among the siblings, so a row does not end in a
        // tab.
        if (laterOf(all, i, Display::tableCell)) items.push_back(Separator{'\t'});
      } else if (display == Display::tableRow && laterRow(child)) {
        items.push_back(Separator{'\n'});
      }
      if (paragraph) items.push_back(LineBreaks{2});
      if (blockLevel) items.push_back(LineBreaks{1});
    }
  }

 private:
  static bool laterOf(const std::vector<const GumboNode*>& siblings, std::size_t i, Display display) {
    for (std::size_t j = i + 1; j < siblings.size(); ++j) {
      if (isElement(siblings[j]) && unmarkify::visible::displayOf(nodeOf(siblings[j])) == display) return true;
    }
    return false;
  }

  // A later row in the row's group, or in a later group of the table.
  static bool laterRow(const GumboNode* row) {
    // Climbs from the row through parents displayed as tableOther and stops at the first other
    // parent. With thead and tbody displayed so, the last row of thead finds nothing beside it,
    // then climbs to thead and finds the row in the tbody after it.
    for (const GumboNode* node = row; node->parent != nullptr; node = node->parent) {
      const std::vector<const GumboNode*> siblings = childrenOf(node->parent);
      for (std::size_t j = node->index_within_parent + 1; j < siblings.size(); ++j) {
        if (!isElement(siblings[j])) continue;
        const Display display = unmarkify::visible::displayOf(nodeOf(siblings[j]));
        if (display == Display::tableRow) return true;
        if (display == Display::tableOther) {
          for (const GumboNode* c : childrenOf(siblings[j])) {
            if (isElement(c) && unmarkify::visible::displayOf(nodeOf(c)) == Display::tableRow) return true;
          }
        }
      }
      if (!isElement(node->parent) || unmarkify::visible::displayOf(nodeOf(node->parent)) != Display::tableOther) return false;
    }
    return false;
  }
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Joins the items: white space to collapse becomes one space between words
// on a line and nothing at a line's start or end; the required line breaks
// of a run become its largest count of LFs, none before the first string
// or after the last.
std::string joined(const std::vector<Item>& items) {
  std::string out;
  bool started = false;
  // The pending state: breaks and space are owed but written only when more output follows, and
  // lineStart suppresses an owed space. "a ", breaks of 2 and 1, then " b" give "a", two LFs and
  // "b".
  int breaks = 0;
  bool space = false;
  bool lineStart = true;
  const auto put = [&](std::string_view s) {
    // Breaks owed before the first string are dropped here, since the count is reset either way.
    // Those after the last string are never written, because only this function writes them.
    if (started) out.append(static_cast<std::size_t>(breaks), '\n');
    breaks = 0;
    out += s;
    started = true;
  };
  for (const Item& item : items) {
    if (const auto* text = std::get_if<Text>(&item)) {
      if (text->preserved) {
        // Empty text must not reach put, which would mark the output as started, nor back(), which
        // needs at least one character.
        if (text->text.empty()) continue;
        if (space && !lineStart) put(" ");
        space = false;
        put(text->text);
        lineStart = text->text.back() == '\n';
        continue;
      }
      std::string word;
      // Runs one step past the end so that the last word is written by the same branch. That extra
      // step does not count as white space, so "fo" and "o" from neighbouring text nodes join to
      // "foo".
      for (std::size_t i = 0; i <= text->text.size(); ++i) {
        if (i < text->text.size() && !isSpace(text->text[i])) {
          word += text->text[i];
          continue;
        }
        if (!word.empty()) {
          if (space && !lineStart) put(" ");
          space = false;
          put(word);
          lineStart = false;
          word.clear();
        }
        if (i < text->text.size()) space = true;
      }
    } else if (const auto* lineBreaks = std::get_if<LineBreaks>(&item)) {
      space = false;
      lineStart = true;
      // The largest count wins instead of the sum, so nested blocks that end together cause a
      // single line break.
      breaks = std::max(breaks, lineBreaks->count);
    } else if (const auto* separator = std::get_if<Separator>(&item)) {
      space = false;
      put(std::string(1, separator->c));
      lineStart = true;
    } else {
      switch (std::get<Edge>(item)) {
        case Edge::atomicStart:
          // The space owed outside the box is written before it, while blanks just inside its
          // edges vanish as at a line's start and end. "a ", start, " b ", end, " c" give "a b c";
          // without the outer blanks the result is "abc".
          if (space && !lineStart) put(" ");
          space = false;
          lineStart = true;
          break;
        case Edge::atomicEnd:
          space = false;
          // The box counts as content on the line, so a space after it is kept.
          lineStart = false;
          break;
        case Edge::cell:
          space = false;
          lineStart = true;
          break;
      }
    }
  }
  // Non-empty output ends in at least one LF; one is added only where the last item did not bring
  // it.
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out;
}

// The text of every text node below, template contents left out.
void textContent(const GumboNode* node, std::string& out) {
  if (isText(node)) out += node->v.text.text;
  if (!isElement(node) || node->type == GUMBO_NODE_TEMPLATE) return;
  for (const GumboNode* c : childrenOf(node)) textContent(c, out);
}

}  // namespace

std::string visibleText(std::string_view page) {
  // The tree is freed on every return path. The collected items hold their own copies of the text.
  const std::unique_ptr<GumboOutput, void (*)(GumboOutput*)> output(
      gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size()),
      [](GumboOutput* o) { gumbo_destroy_output(&kGumboDefaultOptions, o); });
  const GumboNode* html = output->root;
  const GumboNode* body = nullptr;
  for (const GumboNode* c : childrenOf(html)) {
    if (isHtml(c, "body") || isHtml(c, "frameset")) {
      body = c;
      break;
    }
  }
  if (body == nullptr) return {};
  const unmarkify::visible::Node htmlNode = nodeOf(html);
  const unmarkify::visible::Node bodyNode = nodeOf(body);
  // Without a displayed root or body there is no layout to follow, so all text below the body is
  // taken as written, whatever its elements' styles say.
  if (unmarkify::visible::displayOf(htmlNode) == Display::none || unmarkify::visible::displayOf(bodyNode) == Display::none) {
    std::string text;
    textContent(body, text);
    if (!text.empty() && text.back() != '\n') text += '\n';
    return text;
  }
  // The walk starts below the body, so visibility inherited from html through body has to be
  // worked out here.
  const bool htmlVisible = htmlNode.shown.visible < 0 || htmlNode.shown.visible == 1;
  const bool bodyVisible = bodyNode.shown.visible < 0 ? htmlVisible : bodyNode.shown.visible == 1;
  Collector collector;
  collector.children(body, Context{bodyVisible, unmarkify::visible::keepsWhiteSpace(bodyNode), false});
  return joined(collector.items);
}

}  // namespace oracle
