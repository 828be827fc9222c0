// The table insertion modes (in table, in table text, in caption, in column
// group, in table body, in row, in cell), the select modes and in template.
// Text in a table outside its cells is foster-parented: it goes before the
// table.
#include "visible/element_kinds.hpp"
#include "visible/tree_builder.hpp"
#include "visible/whitespace.hpp"

namespace visible {

namespace {

const std::initializer_list<std::string_view> kTableContext = {"table", "template", "html"};
const std::initializer_list<std::string_view> kTableBodyContext = {"tbody", "tfoot", "thead", "template", "html"};
const std::initializer_list<std::string_view> kRowContext = {"tr", "template", "html"};

}  // namespace

void TreeBuilder::inTable(Token& token) {
  const auto anythingElse = [&] {
    fosterParenting_ = true;
    inBody(token);
    fosterParenting_ = false;
  };
  switch (token.kind) {
    case Kind::characters:
      if (current() != kNoNode && doc_[current()].ns == Namespace::html &&
          isOneOf(doc_[current()].name, {"table", "tbody", "template", "tfoot", "thead", "tr"})) {
        pendingTableText_.clear();
        pendingTableTextHasNonSpace_ = false;
        originalMode_ = mode_;
        mode_ = Mode::inTableText;
        process(mode_, token);
        return;
      }
      return anythingElse();
    case Kind::comment:
    case Kind::doctype:
      return;
    case Kind::endOfFile:
      return inBody(token);
    case Kind::startTag: {
      Tag& tag = *token.tag;
      const std::string& name = tag.name;
      if (name == "caption") {
        clearStackBackTo(kTableContext);
        formatting_.push_back(kNoNode);
        insertElement(tag);
        mode_ = Mode::inCaption;
        return;
      }
      if (name == "colgroup") {
        clearStackBackTo(kTableContext);
        insertElement(tag);
        mode_ = Mode::inColumnGroup;
        return;
      }
      if (name == "col") {
        clearStackBackTo(kTableContext);
        insertElement("colgroup");
        mode_ = Mode::inColumnGroup;
        return process(mode_, token);
      }
      if (isOneOf(name, {"tbody", "tfoot", "thead"})) {
        clearStackBackTo(kTableContext);
        insertElement(tag);
        mode_ = Mode::inTableBody;
        return;
      }
      if (isOneOf(name, {"td", "th", "tr"})) {
        clearStackBackTo(kTableContext);
        insertElement("tbody");
        mode_ = Mode::inTableBody;
        return process(mode_, token);
      }
      if (name == "table") {
        if (!inScope("table", Scope::table)) return;
        popUntil("table");
        resetInsertionMode();
        return process(mode_, token);
      }
      if (isOneOf(name, {"style", "script", "template"})) return inHead(token);
      if (name == "input") {
        const std::string* type = tag.attribute("type");
        if (type == nullptr || asciiLowered(*type) != "hidden") return anythingElse();
        insertElement(tag);
        open_.pop_back();
        return;
      }
      if (name == "form") {
        if (onStack("template") || form_ != kNoNode) return;
        form_ = insertElement(tag);
        open_.pop_back();
        return;
      }
      return anythingElse();
    }
    case Kind::endTag: {
      const std::string& name = token.tag->name;
      if (name == "table") {
        if (!inScope("table", Scope::table)) return;
        popUntil("table");
        resetInsertionMode();
        return;
      }
      if (isOneOf(name, {"body", "caption", "col", "colgroup", "html", "tbody", "td", "tfoot", "th", "thead", "tr"})) {
        return;
      }
      if (name == "template") return inHead(token);
      return anythingElse();
    }
  }
}

void TreeBuilder::inTableText(Token& token) {
  if (token.kind == Kind::characters) {
    for (const char c : token.text) {
      if (c == '\0') continue;
      pendingTableText_.push_back(c);
      if (!isSpaceCharacter(c)) pendingTableTextHasNonSpace_ = true;
    }
    return;
  }
  if (!pendingTableText_.empty()) {
    const std::string pending = std::move(pendingTableText_);
    pendingTableText_.clear();
    if (pendingTableTextHasNonSpace_) {
      Token text{Kind::characters, pending, nullptr};
      fosterParenting_ = true;
      inBody(text);
      fosterParenting_ = false;
    } else {
      insertCharacters(pending);
    }
  }
  mode_ = originalMode_;
  process(mode_, token);
}

void TreeBuilder::inCaption(Token& token) {
  const bool start = token.kind == Kind::startTag;
  const bool end = token.kind == Kind::endTag;
  const std::string name = tagName(token);
  if (end && name == "caption") {
    if (!inScope("caption", Scope::table)) return;
    generateImpliedEndTags();
    popUntil("caption");
    clearFormattingToMarker();
    mode_ = Mode::inTable;
    return;
  }
  if ((start && isOneOf(name, {"caption", "col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"})) ||
      (end && name == "table")) {
    if (!inScope("caption", Scope::table)) return;
    generateImpliedEndTags();
    popUntil("caption");
    clearFormattingToMarker();
    mode_ = Mode::inTable;
    return process(mode_, token);
  }
  if (end && isOneOf(name, {"body", "col", "colgroup", "html", "tbody", "td", "tfoot", "th", "thead", "tr"})) return;
  inBody(token);
}

void TreeBuilder::inColumnGroup(Token& token) {
  switch (token.kind) {
    case Kind::characters: {
      if (insertedLeadingWhitespace(token)) return;
      break;
    }
    case Kind::comment:
    case Kind::doctype:
      return;
    case Kind::startTag:
      if (token.tag->name == "html") return inBody(token);
      if (token.tag->name == "col") {
        insertElement(*token.tag);
        open_.pop_back();
        return;
      }
      if (token.tag->name == "template") return inHead(token);
      break;
    case Kind::endTag:
      if (token.tag->name == "colgroup") {
        if (!currentIs("colgroup")) return;
        open_.pop_back();
        mode_ = Mode::inTable;
        return;
      }
      if (token.tag->name == "col") return;
      if (token.tag->name == "template") return inHead(token);
      break;
    case Kind::endOfFile:
      return inBody(token);
  }
  if (!currentIs("colgroup")) return;
  open_.pop_back();
  mode_ = Mode::inTable;
  process(mode_, token);
}

void TreeBuilder::inTableBody(Token& token) {
  const bool start = token.kind == Kind::startTag;
  const bool end = token.kind == Kind::endTag;
  const std::string name = tagName(token);
  if (start && name == "tr") {
    clearStackBackTo(kTableBodyContext);
    insertElement(*token.tag);
    mode_ = Mode::inRow;
    return;
  }
  if (start && (name == "th" || name == "td")) {
    clearStackBackTo(kTableBodyContext);
    insertElement("tr");
    mode_ = Mode::inRow;
    return process(mode_, token);
  }
  if (end && isOneOf(name, {"tbody", "tfoot", "thead"})) {
    if (!inScope(name, Scope::table)) return;
    clearStackBackTo(kTableBodyContext);
    open_.pop_back();
    mode_ = Mode::inTable;
    return;
  }
  if ((start && isOneOf(name, {"caption", "col", "colgroup", "tbody", "tfoot", "thead"})) || (end && name == "table")) {
    if (!inScope({"tbody", "thead", "tfoot"}, Scope::table)) return;
    clearStackBackTo(kTableBodyContext);
    open_.pop_back();
    mode_ = Mode::inTable;
    return process(mode_, token);
  }
  if (end && isOneOf(name, {"body", "caption", "col", "colgroup", "html", "td", "th", "tr"})) return;
  inTable(token);
}

void TreeBuilder::inRow(Token& token) {
  const bool start = token.kind == Kind::startTag;
  const bool end = token.kind == Kind::endTag;
  const std::string name = tagName(token);
  if (start && (name == "th" || name == "td")) {
    clearStackBackTo(kRowContext);
    insertElement(*token.tag);
    mode_ = Mode::inCell;
    formatting_.push_back(kNoNode);
    return;
  }
  if (end && name == "tr") {
    if (!inScope("tr", Scope::table)) return;
    clearStackBackTo(kRowContext);
    open_.pop_back();
    mode_ = Mode::inTableBody;
    return;
  }
  if ((start && isOneOf(name, {"caption", "col", "colgroup", "tbody", "tfoot", "thead", "tr"})) ||
      (end && name == "table")) {
    if (!inScope("tr", Scope::table)) return;
    clearStackBackTo(kRowContext);
    open_.pop_back();
    mode_ = Mode::inTableBody;
    return process(mode_, token);
  }
  if (end && isOneOf(name, {"tbody", "tfoot", "thead"})) {
    if (!inScope(name, Scope::table) || !inScope("tr", Scope::table)) return;
    clearStackBackTo(kRowContext);
    open_.pop_back();
    mode_ = Mode::inTableBody;
    return process(mode_, token);
  }
  if (end && isOneOf(name, {"body", "caption", "col", "colgroup", "html", "td", "th"})) return;
  inTable(token);
}

void TreeBuilder::inCell(Token& token) {
  const bool start = token.kind == Kind::startTag;
  const bool end = token.kind == Kind::endTag;
  const std::string name = tagName(token);
  if (end && (name == "td" || name == "th")) {
    if (!inScope(name, Scope::table)) return;
    generateImpliedEndTags();
    popUntil(name);
    clearFormattingToMarker();
    mode_ = Mode::inRow;
    return;
  }
  if (start && isOneOf(name, {"caption", "col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"})) {
    if (!inScope({"td", "th"}, Scope::table)) return;
    closeCell();
    return process(mode_, token);
  }
  if (end && isOneOf(name, {"body", "caption", "col", "colgroup", "html"})) return;
  if (end && isOneOf(name, {"table", "tbody", "tfoot", "thead", "tr"})) {
    if (!inScope(name, Scope::table)) return;
    closeCell();
    return process(mode_, token);
  }
  inBody(token);
}

void TreeBuilder::inSelect(Token& token) {
  switch (token.kind) {
    case Kind::characters: {
      std::string text(token.text);
      std::erase(text, '\0');
      if (!text.empty()) insertCharacters(text);
      return;
    }
    case Kind::comment:
    case Kind::doctype:
      return;
    case Kind::endOfFile:
      return inBody(token);
    case Kind::startTag: {
      const std::string& name = token.tag->name;
      if (name == "html") return inBody(token);
      if (name == "option") {
        if (currentIs("option")) open_.pop_back();
        insertElement(*token.tag);
        return;
      }
      if (name == "optgroup" || name == "hr") {
        if (currentIs("option")) open_.pop_back();
        if (currentIs("optgroup")) open_.pop_back();
        insertElement(*token.tag);
        if (name == "hr") open_.pop_back();
        return;
      }
      if (name == "select") {
        if (!inScope("select", Scope::select)) return;
        popUntil("select");
        resetInsertionMode();
        return;
      }
      if (isOneOf(name, {"input", "keygen", "textarea"})) {
        if (!inScope("select", Scope::select)) return;
        popUntil("select");
        resetInsertionMode();
        return process(mode_, token);
      }
      if (name == "script" || name == "template") return inHead(token);
      return;
    }
    case Kind::endTag: {
      const std::string& name = token.tag->name;
      if (name == "optgroup") {
        if (currentIs("option") && open_.size() > 1 && doc_.isHtml(open_[open_.size() - 2], "optgroup")) {
          open_.pop_back();
        }
        if (currentIs("optgroup")) open_.pop_back();
        return;
      }
      if (name == "option") {
        if (currentIs("option")) open_.pop_back();
        return;
      }
      if (name == "select") {
        if (!inScope("select", Scope::select)) return;
        popUntil("select");
        resetInsertionMode();
        return;
      }
      if (name == "template") return inHead(token);
      return;
    }
  }
}

void TreeBuilder::inSelectInTable(Token& token) {
  const bool start = token.kind == Kind::startTag;
  const bool end = token.kind == Kind::endTag;
  if ((start || end) && isOneOf(token.tag->name, {"caption", "table", "tbody", "tfoot", "thead", "tr", "td", "th"})) {
    if (end && !inScope(token.tag->name, Scope::table)) return;
    popUntil("select");
    resetInsertionMode();
    return process(mode_, token);
  }
  inSelect(token);
}

void TreeBuilder::inTemplate(Token& token) {
  switch (token.kind) {
    case Kind::characters:
    case Kind::comment:
    case Kind::doctype:
      return inBody(token);
    case Kind::startTag: {
      const std::string& name = token.tag->name;
      if (isOneOf(name, {"base", "basefont", "bgsound", "link", "meta", "noframes", "script", "style", "template",
                         "title"})) {
        return inHead(token);
      }
      Mode next = Mode::inBody;
      if (isOneOf(name, {"caption", "colgroup", "tbody", "tfoot", "thead"})) {
        next = Mode::inTable;
      } else if (name == "col") {
        next = Mode::inColumnGroup;
      } else if (name == "tr") {
        next = Mode::inTableBody;
      } else if (name == "td" || name == "th") {
        next = Mode::inRow;
      }
      templateModes_.back() = next;
      mode_ = next;
      return process(mode_, token);
    }
    case Kind::endTag:
      if (token.tag->name == "template") return inHead(token);
      return;
    case Kind::endOfFile:
      if (!onStack("template")) return;
      popUntil("template");
      clearFormattingToMarker();
      templateModes_.pop_back();
      resetInsertionMode();
      return process(mode_, token);
  }
}

}  // namespace visible
