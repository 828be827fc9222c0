// The in body insertion mode, with the adoption agency algorithm that
// mends misnested formatting elements, and the rules for foreign content.
#include "visible/default_style.hpp"
#include "visible/element_kinds.hpp"
#include "visible/tree_builder.hpp"
#include "visible/whitespace.hpp"

namespace visible {

namespace {

const std::initializer_list<std::string_view> kHeadings = {"h1", "h2", "h3", "h4", "h5", "h6"};

bool isHeading(std::string_view name) { return isOneOf(name, kHeadings); }

}  // namespace

void TreeBuilder::inBody(Token& token) {
  switch (token.kind) {
    case Kind::characters: {
      std::string_view text = token.text;
      // NUL characters are ignored.
      while (!text.empty()) {
        const std::size_t nul = text.find('\0');
        const std::string_view run = text.substr(0, nul);
        if (!run.empty()) {
          reconstructFormatting();
          insertCharacters(run);
          if (leadingWhitespace(run) != run.size()) framesetOk_ = false;
        }
        if (nul == std::string_view::npos) break;
        text.remove_prefix(nul + 1);
      }
      return;
    }
    case Kind::comment:
    case Kind::doctype:
      return;
    case Kind::endOfFile:
      if (!templateModes_.empty()) return inTemplate(token);
      return;
    case Kind::startTag:
      break;
    case Kind::endTag: {
      const std::string name = token.tag->name;
      if (name == "template") return inHead(token);
      if (name == "body" || name == "html") {
        if (!inScope("body")) return;
        mode_ = Mode::afterBody;
        if (name == "html") process(mode_, token);
        return;
      }
      if (isOneOf(name, {"address", "article", "aside", "blockquote", "button", "center", "details", "dialog", "dir",
                         "div", "dl", "fieldset", "figcaption", "figure", "footer", "header", "hgroup", "listing",
                         "main", "menu", "nav", "ol", "pre", "search", "section", "summary", "ul"})) {
        if (!inScope(name)) return;
        generateImpliedEndTags();
        popUntil(name);
        return;
      }
      if (name == "form") {
        if (!onStack("template")) {
          const NodeId node = form_;
          form_ = kNoNode;
          if (node == kNoNode || !onStack(node)) return;
          // In scope: no boundary between the top and the node.
          bool reachable = false;
          for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
            if (*it == node) {
              reachable = true;
              break;
            }
            if (isScopeBoundary(doc_[*it])) break;
          }
          if (!reachable) return;
          generateImpliedEndTags();
          removeFromStack(node);
          return;
        }
        if (!inScope("form")) return;
        generateImpliedEndTags();
        popUntil("form");
        return;
      }
      if (name == "p") {
        if (!inScope("p", Scope::button)) insertElement("p");
        closePElement();
        return;
      }
      if (name == "li") {
        if (!inScope("li", Scope::listItem)) return;
        generateImpliedEndTags("li");
        popUntil("li");
        return;
      }
      if (name == "dd" || name == "dt") {
        if (!inScope(name)) return;
        generateImpliedEndTags(name);
        popUntil(name);
        return;
      }
      if (isHeading(name)) {
        if (!inScope(kHeadings)) return;
        generateImpliedEndTags();
        popUntil(kHeadings);
        return;
      }
      if (isFormatting(name)) {
        if (!adoptionAgency(name)) anyOtherEndTag(name);
        return;
      }
      if (isOneOf(name, {"applet", "marquee", "object"})) {
        if (!inScope(name)) return;
        generateImpliedEndTags();
        popUntil(name);
        clearFormattingToMarker();
        return;
      }
      if (name == "br") {
        Tag br;
        br.name = "br";
        Token start{Kind::startTag, {}, &br};
        return inBody(start);
      }
      anyOtherEndTag(name);
      return;
    }
  }

  Tag& tag = *token.tag;
  const std::string& name = tag.name;
  if (name == "html") {
    if (!onStack("template")) mergeAttributes(open_.front(), tag);
    return;
  }
  if (isOneOf(name, {"base", "basefont", "bgsound", "link", "meta", "noframes", "script", "style", "template",
                     "title"})) {
    return inHead(token);
  }
  if (name == "body") {
    if (open_.size() > 1 && doc_.isHtml(open_[1], "body") && !onStack("template")) {
      framesetOk_ = false;
      mergeAttributes(open_[1], tag);
    }
    return;
  }
  if (name == "frameset") {
    if (open_.size() < 2 || !doc_.isHtml(open_[1], "body") || !framesetOk_) return;
    if (doc_[open_[1]].entered) throw WrittenTextMoved();
    doc_.detach(open_[1]);
    open_.resize(1);
    insertElement(tag);
    mode_ = Mode::inFrameset;
    return;
  }
  if (isOneOf(name, {"address", "article", "aside", "blockquote", "center", "details", "dialog", "dir", "div", "dl",
                     "fieldset", "figcaption", "figure", "footer", "header", "hgroup", "main", "menu", "nav", "ol", "p",
                     "search", "section", "summary", "ul"})) {
    if (inScope("p", Scope::button)) closePElement();
    insertElement(tag);
    return;
  }
  if (isHeading(name)) {
    if (inScope("p", Scope::button)) closePElement();
    if (current() != kNoNode && doc_[current()].ns == Namespace::html && isHeading(doc_[current()].name)) {
      open_.pop_back();
    }
    insertElement(tag);
    return;
  }
  if (name == "pre" || name == "listing") {
    if (inScope("p", Scope::button)) closePElement();
    insertElement(tag);
    skipNextNewline_ = true;
    framesetOk_ = false;
    return;
  }
  if (name == "form") {
    const bool inTemplate = onStack("template");
    if (form_ != kNoNode && !inTemplate) return;
    if (inScope("p", Scope::button)) closePElement();
    const NodeId form = insertElement(tag);
    if (!inTemplate) form_ = form;
    return;
  }
  if (name == "li" || name == "dd" || name == "dt") {
    framesetOk_ = false;
    for (std::size_t i = open_.size(); i-- > 0;) {
      const Node& node = doc_[open_[i]];
      const bool listItem = node.ns == Namespace::html &&
                            (name == "li" ? node.name == "li" : (node.name == "dd" || node.name == "dt"));
      if (listItem) {
        const std::string closing = node.name;
        generateImpliedEndTags(closing);
        popUntil(closing);
        break;
      }
      if (isSpecial(node) && !(node.ns == Namespace::html && isOneOf(node.name, {"address", "div", "p"}))) break;
    }
    if (inScope("p", Scope::button)) closePElement();
    insertElement(tag);
    return;
  }
  if (name == "plaintext") {
    if (inScope("p", Scope::button)) closePElement();
    insertElement(tag);
    tokenizer_->switchTo(ContentState::plaintext);
    return;
  }
  if (name == "button") {
    if (inScope("button")) {
      generateImpliedEndTags();
      popUntil("button");
    }
    reconstructFormatting();
    insertElement(tag);
    framesetOk_ = false;
    return;
  }
  if (name == "a") {
    for (std::size_t i = formatting_.size(); i-- > 0;) {
      if (formatting_[i] == kNoNode) break;
      if (doc_.isHtml(formatting_[i], "a")) {
        const NodeId a = formatting_[i];
        adoptionAgency("a");
        const std::size_t at = formattingIndex(a);
        if (at != formatting_.size()) formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(at));
        removeFromStack(a);
        break;
      }
    }
    reconstructFormatting();
    pushFormatting(insertElement(tag));
    return;
  }
  if (isFormatting(name) && name != "nobr") {
    reconstructFormatting();
    pushFormatting(insertElement(tag));
    return;
  }
  if (name == "nobr") {
    reconstructFormatting();
    if (inScope("nobr")) {
      adoptionAgency("nobr");
      reconstructFormatting();
    }
    pushFormatting(insertElement(tag));
    return;
  }
  if (isOneOf(name, {"applet", "marquee", "object"})) {
    reconstructFormatting();
    insertElement(tag);
    formatting_.push_back(kNoNode);
    framesetOk_ = false;
    return;
  }
  if (name == "table") {
    if (!quirks_ && inScope("p", Scope::button)) closePElement();
    insertElement(tag);
    framesetOk_ = false;
    mode_ = Mode::inTable;
    return;
  }
  if (isOneOf(name, {"area", "br", "embed", "img", "keygen", "wbr", "input"})) {
    reconstructFormatting();
    const NodeId element = insertElement(tag);
    open_.pop_back();
    if (name != "input" || !doc_[element].shown.hiddenInput) framesetOk_ = false;
    return;
  }
  if (isOneOf(name, {"param", "source", "track"})) {
    insertElement(tag);
    open_.pop_back();
    return;
  }
  if (name == "hr") {
    if (inScope("p", Scope::button)) closePElement();
    insertElement(tag);
    open_.pop_back();
    framesetOk_ = false;
    return;
  }
  if (name == "image") {
    tag.name = "img";
    return inBody(token);
  }
  if (name == "textarea") {
    insertElement(tag);
    skipNextNewline_ = true;
    tokenizer_->switchTo(ContentState::rcdata);
    originalMode_ = mode_;
    framesetOk_ = false;
    mode_ = Mode::text;
    return;
  }
  if (name == "xmp") {
    if (inScope("p", Scope::button)) closePElement();
    reconstructFormatting();
    framesetOk_ = false;
    return genericText(tag, ContentState::rawtext);
  }
  if (name == "iframe") {
    framesetOk_ = false;
    return genericText(tag, ContentState::rawtext);
  }
  if (name == "noembed") return genericText(tag, ContentState::rawtext);
  if (name == "select") {
    reconstructFormatting();
    insertElement(tag);
    framesetOk_ = false;
    const bool table = mode_ == Mode::inTable || mode_ == Mode::inCaption || mode_ == Mode::inTableBody ||
                       mode_ == Mode::inRow || mode_ == Mode::inCell;
    mode_ = table ? Mode::inSelectInTable : Mode::inSelect;
    return;
  }
  if (name == "optgroup" || name == "option") {
    if (currentIs("option")) open_.pop_back();
    reconstructFormatting();
    insertElement(tag);
    return;
  }
  if (name == "rb" || name == "rtc") {
    if (inScope("ruby")) generateImpliedEndTags();
    insertElement(tag);
    return;
  }
  if (name == "rp" || name == "rt") {
    if (inScope("ruby")) generateImpliedEndTags("rtc");
    insertElement(tag);
    return;
  }
  if (name == "math" || name == "svg") {
    reconstructFormatting();
    insertElement(tag, name == "math" ? Namespace::mathml : Namespace::svg);
    if (tag.selfClosing) open_.pop_back();
    return;
  }
  if (isOneOf(name, {"caption", "col", "colgroup", "frame", "head", "tbody", "td", "tfoot", "th", "thead", "tr"})) {
    return;
  }
  reconstructFormatting();
  insertElement(tag);
}

void TreeBuilder::anyOtherEndTag(std::string_view name) {
  for (std::size_t i = open_.size(); i-- > 0;) {
    const NodeId node = open_[i];
    if (doc_.isHtml(node, name)) {
      generateImpliedEndTags(name);
      popThrough(node);
      return;
    }
    if (isSpecial(doc_[node])) return;
  }
}

// The furthest block leaves the formatting element and the elements
// between, and its children go into a copy of the formatting element. Where
// all of those are plain inline boxes, its text is shown as before, and the
// text written of it stands.
void TreeBuilder::checkMove(std::size_t formattingAt, std::size_t furthestAt) const {
  if (!doc_[open_[furthestAt]].entered) return;
  for (std::size_t i = formattingAt; i < furthestAt; ++i) {
    if (!isPlainInline(doc_[open_[i]])) throw WrittenTextMoved();
  }
}

// Returns false where the standard says to act as "any other end tag".
bool TreeBuilder::adoptionAgency(std::string_view name) {
  if (currentIs(name) && formattingIndex(current()) == formatting_.size()) {
    open_.pop_back();
    return true;
  }
  for (int outer = 0; outer < 8; ++outer) {
    std::size_t entry = formatting_.size();
    for (std::size_t i = formatting_.size(); i-- > 0;) {
      if (formatting_[i] == kNoNode) break;
      if (doc_.isHtml(formatting_[i], name)) {
        entry = i;
        break;
      }
    }
    if (entry == formatting_.size()) return false;
    const NodeId formattingElement = formatting_[entry];
    std::size_t stackAt = open_.size();
    for (std::size_t i = 0; i < open_.size(); ++i) {
      if (open_[i] == formattingElement) stackAt = i;
    }
    if (stackAt == open_.size()) {
      formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(entry));
      return true;
    }
    bool reachable = false;
    for (std::size_t i = open_.size(); i-- > 0;) {
      if (open_[i] == formattingElement) {
        reachable = true;
        break;
      }
      if (isScopeBoundary(doc_[open_[i]])) break;
    }
    if (!reachable) return true;
    std::size_t furthestAt = open_.size();
    for (std::size_t i = stackAt + 1; i < open_.size(); ++i) {
      if (isSpecial(doc_[open_[i]])) {
        furthestAt = i;
        break;
      }
    }
    if (furthestAt == open_.size()) {
      open_.resize(stackAt);
      formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(entry));
      return true;
    }
    checkMove(stackAt, furthestAt);
    const NodeId furthestBlock = open_[furthestAt];
    const NodeId commonAncestor = open_[stackAt - 1];
    std::size_t bookmark = entry;
    NodeId lastNode = furthestBlock;
    std::size_t nodeAt = furthestAt;
    for (int inner = 1;; ++inner) {
      --nodeAt;
      NodeId node = open_[nodeAt];
      if (node == formattingElement) break;
      std::size_t listAt = formattingIndex(node);
      if (inner > 3 && listAt != formatting_.size()) {
        formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(listAt));
        if (listAt < bookmark) --bookmark;
        listAt = formatting_.size();
      }
      if (listAt == formatting_.size()) {
        open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(nodeAt));
        continue;
      }
      const NodeId replacement = doc_.createCopy(node);
      formatting_[listAt] = replacement;
      open_.replace(nodeAt, replacement);
      node = replacement;
      if (lastNode == furthestBlock) bookmark = listAt + 1;
      doc_.detach(lastNode);
      doc_.insert(lastNode, node);
      lastNode = node;
    }
    doc_.detach(lastNode);
    const Place place = appropriatePlace(commonAncestor);
    doc_.insert(lastNode, place.parent, place.before);
    const NodeId element = doc_.createCopy(formattingElement);
    while (doc_[furthestBlock].firstChild != kNoNode) {
      const NodeId child = doc_[furthestBlock].firstChild;
      doc_.detach(child);
      doc_.insert(child, element);
    }
    doc_.insert(element, furthestBlock);
    const std::size_t oldAt = formattingIndex(formattingElement);
    formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(oldAt));
    if (oldAt < bookmark) --bookmark;
    formatting_.insert(formatting_.begin() + static_cast<std::ptrdiff_t>(std::min(bookmark, formatting_.size())),
                       element);
    removeFromStack(formattingElement);
    for (std::size_t i = 0; i < open_.size(); ++i) {
      if (open_[i] == furthestBlock) {
        open_.insert(open_.begin() + static_cast<std::ptrdiff_t>(i + 1), element);
        break;
      }
    }
  }
  return true;
}

// Pops the foreign elements up to an integration point or an HTML element,
// and gives the token to the insertion mode.
void TreeBuilder::breakOutOfForeignContent(Token& token) {
  while (current() != kNoNode) {
    const Node& n = doc_[current()];
    if (n.ns == Namespace::html || isHtmlIntegrationPoint(n) ||
        (n.ns == Namespace::mathml && isMathmlTextIntegrationPoint(n.name))) {
      break;
    }
    open_.pop_back();
  }
  process(mode_, token);
}

void TreeBuilder::inForeign(Token& token) {
  switch (token.kind) {
    case Kind::characters: {
      std::string text(token.text);
      for (std::size_t at; (at = text.find('\0')) != std::string::npos;) text.replace(at, 1, "\xEF\xBF\xBD");
      insertCharacters(text);
      if (leadingWhitespace(text) != text.size()) framesetOk_ = false;
      return;
    }
    case Kind::comment:
    case Kind::doctype:
    case Kind::endOfFile:
      return;
    case Kind::startTag: {
      Tag& tag = *token.tag;
      const bool font = tag.name == "font" &&
                        (tag.attribute("color") != nullptr || tag.attribute("face") != nullptr ||
                         tag.attribute("size") != nullptr);
      if (breaksOutOfForeignContent(tag.name) || font) return breakOutOfForeignContent(token);
      insertElement(tag, doc_[adjustedCurrent()].ns);
      if (tag.selfClosing) open_.pop_back();
      return;
    }
    case Kind::endTag: {
      const std::string& name = token.tag->name;
      if (name == "br" || name == "p") return breakOutOfForeignContent(token);
      for (std::size_t i = open_.size(); i-- > 0;) {
        const NodeId node = open_[i];
        if (i == 0) return;
        if (asciiLowered(doc_[node].name) == name) {
          popThrough(node);
          return;
        }
        if (doc_[open_[i - 1]].ns == Namespace::html) {
          process(mode_, token);
          return;
        }
      }
      return;
    }
  }
}

}  // namespace visible
