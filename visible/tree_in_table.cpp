// The table insertion modes (in table, in table text, in caption, in column
// group, in table body, in row, in cell), the select modes and in template.
// Text in a table outside its cells is foster-parented: it goes before the
// table.
#include "visible/element_kinds.hpp"
#include "visible/tree_builder.hpp"
#include "visible/whitespace.hpp"

namespace unmarkify::visible {

namespace {

// Builds table structure by acting on one token at a time, chosen by the current mode. A mode
// method consumes the token, drops it, or changes open_ and mode_ and hands the same token to
// process, so one tag can pass through several modes. Tokens with no rule of their own fall back
// from the row and body modes to inTable, and from the caption and cell modes to inBody. The
// methods share the stack of open elements, the pending table text, originalMode_ and
// templateModes_. Since process is given mode_, the stack and mode must be updated before that
// call.
const std::initializer_list<Name> kTableContext = {Name::table, Name::template_, Name::html};
// These lists name the elements at which clearStackBackTo stops. Each holds template_ so that
// clearing inside a template does not reach the table around it, and html so that it ends at the
// root.
const std::initializer_list<Name> kTableBodyContext = {Name::tbody, Name::tfoot, Name::thead, Name::template_, Name::html};
const std::initializer_list<Name> kRowContext = {Name::tr, Name::template_, Name::html};

}  // namespace

void TreeBuilder::inTable(Token& token) {
  // Runs the body rules with foster parenting on for this one call. The flag has to go off again
  // afterwards, or later content inside cells would be moved too.
  const auto anythingElse = [&] {
    fosterParenting_ = true;
    inBody(token);
    fosterParenting_ = false;
  };
  switch (token.kind) {
    case Kind::characters:
      // Text is collected only when the current element is part of the table structure. If another
      // element is current, the text goes straight to inBody through anythingElse.
      if (current() != kNoNode && doc_[current()].ns == Namespace::html &&
          isOneOf(doc_[current()].name, {Name::table, Name::tbody, Name::template_, Name::tfoot, Name::thead, Name::tr})) {
        pendingTableText_.clear();
        pendingTableTextHasNonSpace_ = false;
        // Saves mode_ rather than Mode::inTable, because inTableBody and inRow also call this
        // method and the text must return to them. It has to be saved before mode_ is overwritten.
        originalMode_ = mode_;
        mode_ = Mode::inTableText;
        process(mode_, token);
        return;
      }
      return anythingElse();
    case Kind::comment:
      return insertComment(token.text);
    case Kind::doctype:
      return;
    case Kind::endOfFile:
      return inBody(token);
    case Kind::startTag: {
      Tag& tag = *token.tag;
      const Name name = tag.id;
      if (name == Name::caption) {
        clearStackBackTo(kTableContext);
        insertMarker();
        insertElement(tag);
        mode_ = Mode::inCaption;
        return;
      }
      if (name == Name::colgroup) {
        clearStackBackTo(kTableContext);
        insertElement(tag);
        mode_ = Mode::inColumnGroup;
        return;
      }
      // A col needs a colgroup parent, so one is made and the token is processed again. For a
      // table followed directly by col, inColumnGroup then inserts the col into the new colgroup.
      if (name == Name::col) {
        clearStackBackTo(kTableContext);
        insertElement(Name::colgroup);
        mode_ = Mode::inColumnGroup;
        return process(mode_, token);
      }
      if (isOneOf(name, {Name::tbody, Name::tfoot, Name::thead})) {
        clearStackBackTo(kTableContext);
        insertElement(tag);
        mode_ = Mode::inTableBody;
        return;
      }
      // Missing levels are added one mode at a time. For a td directly in a table, this adds
      // tbody, inTableBody adds tr, and inRow at last inserts the td and enters inCell.
      if (isOneOf(name, {Name::td, Name::th, Name::tr})) {
        clearStackBackTo(kTableContext);
        insertElement(Name::tbody);
        mode_ = Mode::inTableBody;
        return process(mode_, token);
      }
      // A table start tag directly in a table does not nest: it closes the open table first. The
      // mode is then reset from what remains on the stack, and the tag starts a new table there.
      // With no table in scope it is dropped.
      if (name == Name::table) {
        if (!inScope(Name::table, Scope::table)) return;
        popUntil(Name::table);
        resetInsertionMode();
        return process(mode_, token);
      }
      if (isOneOf(name, {Name::style, Name::script, Name::template_})) return inHead(token);
      if (name == Name::input) {
        const std::string* type = tag.attribute("type");
        // Only a hidden input stays in the table. A type of "HIDDEN" matches after lowering, while
        // a missing type or "text" sends the input to inBody with foster parenting.
        if (type == nullptr || asciiLowered(*type) != "hidden") return anythingElse();
        insertElement(tag);
        open_.pop_back();
        return;
      }
      if (name == Name::form) {
        // The form is popped as soon as it is inserted, so later content does not become its
        // child. form_ still records it, which makes a second form start tag be dropped here.
        if (onStack(Name::template_) || form_ != kNoNode) return;
        form_ = insertElement(tag);
        open_.pop_back();
        return;
      }
      return anythingElse();
    }
    case Kind::endTag: {
      const Name name = token.tag->id;
      if (name == Name::table) {
        if (!inScope(Name::table, Scope::table)) return;
        popUntil(Name::table);
        resetInsertionMode();
        return;
      }
      // These end tags are dropped here so that they do not reach inBody through anythingElse.
      if (isOneOf(name, {Name::body, Name::caption, Name::col, Name::colgroup, Name::html, Name::tbody, Name::td, Name::tfoot, Name::th, Name::thead, Name::tr})) {
        return;
      }
      if (name == Name::template_) return inHead(token);
      return anythingElse();
    }
  }
}

void TreeBuilder::inTableText(Token& token) {
  // Consecutive character tokens gather in one buffer, without null characters. Nothing is
  // inserted until another kind of token arrives, because one late non-space character decides
  // where the whole run goes.
  if (token.kind == Kind::characters) {
    for (const char c : token.text) {
      if (c == '\0') continue;
      pendingTableText_.push_back(c);
      if (!isSpaceCharacter(c)) pendingTableTextHasNonSpace_ = true;
    }
    return;
  }
  if (!pendingTableText_.empty()) {
    // The text is moved to a local string and the member is cleared explicitly, since a moved-from
    // string has no guaranteed value. The local must outlive the inBody call, as the token is
    // built on it.
    const std::string pending = std::move(pendingTableText_);
    pendingTableText_.clear();
    // The run is never split: for "  a" the two spaces are foster-parented with the letter, while
    // a run of only spaces and newlines is inserted in place.
    if (pendingTableTextHasNonSpace_) {
      Token text{Kind::characters, pending, nullptr};
      fosterParenting_ = true;
      inBody(text);
      fosterParenting_ = false;
    } else {
      insertCharacters(pending);
    }
  }
  // The token that ended the run has not been handled yet, so the saved mode is restored first and
  // then gets it.
  mode_ = originalMode_;
  process(mode_, token);
}

void TreeBuilder::inCaption(Token& token) {
  const bool start = token.kind == Kind::startTag;
  const bool end = token.kind == Kind::endTag;
  const Name name = tagName(token);
  // Both ways of closing a caption also clear the formatting list back to the marker that inTable
  // set when it opened the caption.
  if (end && name == Name::caption) {
    if (!inScope(Name::caption, Scope::table)) return;
    generateImpliedEndTags();
    popUntil(Name::caption);
    clearFormattingToMarker();
    mode_ = Mode::inTable;
    return;
  }
  // These tags imply the end of the caption. It is closed as if by its own end tag, and the token
  // is then handled by inTable. Without a caption in scope the token is dropped.
  if ((start && isOneOf(name, {Name::caption, Name::col, Name::colgroup, Name::tbody, Name::td, Name::tfoot, Name::th, Name::thead, Name::tr})) ||
      (end && name == Name::table)) {
    if (!inScope(Name::caption, Scope::table)) return;
    generateImpliedEndTags();
    popUntil(Name::caption);
    clearFormattingToMarker();
    mode_ = Mode::inTable;
    return process(mode_, token);
  }
  if (end && isOneOf(name, {Name::body, Name::col, Name::colgroup, Name::html, Name::tbody, Name::td, Name::tfoot, Name::th, Name::thead, Name::tr})) return;
  inBody(token);
}

void TreeBuilder::inColumnGroup(Token& token) {
  switch (token.kind) {
    case Kind::characters: {
      if (insertedLeadingWhitespace(token)) return;
      break;
    }
    case Kind::comment:
      return insertComment(token.text);
    case Kind::doctype:
      return;
    case Kind::startTag:
      if (token.tag->id == Name::html) return inBody(token);
      if (token.tag->id == Name::col) {
        insertElement(*token.tag);
        open_.pop_back();
        return;
      }
      if (token.tag->id == Name::template_) return inHead(token);
      break;
    case Kind::endTag:
      if (token.tag->id == Name::colgroup) {
        // The current element need not be a colgroup: inTemplate also enters this mode for a col.
        // Popping without the check would remove the template from the stack.
        if (!currentIs(Name::colgroup)) return;
        open_.pop_back();
        mode_ = Mode::inTable;
        return;
      }
      if (token.tag->id == Name::col) return;
      if (token.tag->id == Name::template_) return inHead(token);
      break;
    case Kind::endOfFile:
      return inBody(token);
  }
  // Other tokens close the colgroup and are retried in inTable. When the current element is
  // something else, such as a template, they are dropped.
  if (!currentIs(Name::colgroup)) return;
  open_.pop_back();
  mode_ = Mode::inTable;
  process(mode_, token);
}

void TreeBuilder::inTableBody(Token& token) {
  const bool start = token.kind == Kind::startTag;
  const bool end = token.kind == Kind::endTag;
  const Name name = tagName(token);
  if (start && name == Name::tr) {
    clearStackBackTo(kTableBodyContext);
    insertElement(*token.tag);
    mode_ = Mode::inRow;
    return;
  }
  // A cell directly in a table body gets an implied tr, and inRow then inserts the cell itself.
  if (start && (name == Name::th || name == Name::td)) {
    clearStackBackTo(kTableBodyContext);
    insertElement(Name::tr);
    mode_ = Mode::inRow;
    return process(mode_, token);
  }
  if (end && isOneOf(name, {Name::tbody, Name::tfoot, Name::thead})) {
    if (!inScope(name, Scope::table)) return;
    // Clearing removes what is above the section but leaves the section as the current element, so
    // the pop that follows removes exactly that.
    clearStackBackTo(kTableBodyContext);
    open_.pop_back();
    mode_ = Mode::inTable;
    return;
  }
  // Closes the open section and retries the token in inTable. For a tbody tag inside a row, inRow
  // pops the tr, this step pops the old tbody, and inTable inserts the new one.
  if ((start && isOneOf(name, {Name::caption, Name::col, Name::colgroup, Name::tbody, Name::tfoot, Name::thead})) || (end && name == Name::table)) {
    if (!inScope({Name::tbody, Name::thead, Name::tfoot}, Scope::table)) return;
    clearStackBackTo(kTableBodyContext);
    open_.pop_back();
    mode_ = Mode::inTable;
    return process(mode_, token);
  }
  if (end && isOneOf(name, {Name::body, Name::caption, Name::col, Name::colgroup, Name::html, Name::td, Name::th, Name::tr})) return;
  inTable(token);
}

void TreeBuilder::inRow(Token& token) {
  const bool start = token.kind == Kind::startTag;
  const bool end = token.kind == Kind::endTag;
  const Name name = tagName(token);
  if (start && (name == Name::th || name == Name::td)) {
    clearStackBackTo(kRowContext);
    insertElement(*token.tag);
    mode_ = Mode::inCell;
    // The marker separates the formatting elements of this cell from those outside. The end tag
    // branch of inCell clears back to it.
    insertMarker();
    return;
  }
  if (end && name == Name::tr) {
    if (!inScope(Name::tr, Scope::table)) return;
    clearStackBackTo(kRowContext);
    open_.pop_back();
    mode_ = Mode::inTableBody;
    return;
  }
  // Each of these ends the row first. A tr start tag pops the old tr here and comes back through
  // inTableBody, which inserts the new one.
  if ((start && isOneOf(name, {Name::caption, Name::col, Name::colgroup, Name::tbody, Name::tfoot, Name::thead, Name::tr})) ||
      (end && name == Name::table)) {
    if (!inScope(Name::tr, Scope::table)) return;
    clearStackBackTo(kRowContext);
    open_.pop_back();
    mode_ = Mode::inTableBody;
    return process(mode_, token);
  }
  if (end && isOneOf(name, {Name::tbody, Name::tfoot, Name::thead})) {
    // Both must be in scope: a thead end tag in a row of a tbody finds no thead and must not close
    // the row.
    if (!inScope(name, Scope::table) || !inScope(Name::tr, Scope::table)) return;
    clearStackBackTo(kRowContext);
    open_.pop_back();
    mode_ = Mode::inTableBody;
    return process(mode_, token);
  }
  if (end && isOneOf(name, {Name::body, Name::caption, Name::col, Name::colgroup, Name::html, Name::td, Name::th})) return;
  inTable(token);
}

void TreeBuilder::inCell(Token& token) {
  const bool start = token.kind == Kind::startTag;
  const bool end = token.kind == Kind::endTag;
  const Name name = tagName(token);
  if (end && (name == Name::td || name == Name::th)) {
    // The name has to match the open cell, so a th end tag in a td is dropped when no th is in
    // table scope.
    if (!inScope(name, Scope::table)) return;
    generateImpliedEndTags();
    popUntil(name);
    clearFormattingToMarker();
    mode_ = Mode::inRow;
    return;
  }
  if (start && isOneOf(name, {Name::caption, Name::col, Name::colgroup, Name::tbody, Name::td, Name::tfoot, Name::th, Name::thead, Name::tr})) {
    if (!inScope({Name::td, Name::th}, Scope::table)) return;
    // closeCell runs before mode_ is read again, so the token is handled in whatever mode it
    // leaves.
    closeCell();
    return process(mode_, token);
  }
  if (end && isOneOf(name, {Name::body, Name::caption, Name::col, Name::colgroup, Name::html})) return;
  // An end tag of the surrounding structure closes the cell only if that element is in table
  // scope. A stray tfoot end tag therefore leaves the cell open.
  if (end && isOneOf(name, {Name::table, Name::tbody, Name::tfoot, Name::thead, Name::tr})) {
    if (!inScope(name, Scope::table)) return;
    closeCell();
    return process(mode_, token);
  }
  inBody(token);
}

void TreeBuilder::inSelect(Token& token) {
  switch (token.kind) {
    case Kind::characters: {
      // The text is copied because null characters must be removed from it. A token made only of
      // them inserts nothing.
      std::string text(token.text);
      std::erase(text, '\0');
      if (!text.empty()) insertCharacters(text);
      return;
    }
    case Kind::comment:
      return insertComment(token.text);
    case Kind::doctype:
      return;
    case Kind::endOfFile:
      return inBody(token);
    case Kind::startTag: {
      const Name name = token.tag->id;
      if (name == Name::html) return inBody(token);
      if (name == Name::option) {
        if (currentIs(Name::option)) open_.pop_back();
        insertElement(*token.tag);
        return;
      }
      if (name == Name::optgroup || name == Name::hr) {
        // The order matters: an option can sit inside an optgroup, so it must be popped first to
        // make the optgroup current. The hr is popped at once because it has no content.
        if (currentIs(Name::option)) open_.pop_back();
        if (currentIs(Name::optgroup)) open_.pop_back();
        insertElement(*token.tag);
        if (name == Name::hr) open_.pop_back();
        return;
      }
      // A select start tag inside a select acts as an end tag: it closes the open one and inserts
      // nothing.
      if (name == Name::select) {
        if (!inScope(Name::select, Scope::select)) return;
        popUntil(Name::select);
        resetInsertionMode();
        return;
      }
      // These controls cannot stay in a select, so it is closed and the tag is processed again in
      // the mode outside it.
      if (isOneOf(name, {Name::input, Name::keygen, Name::textarea})) {
        if (!inScope(Name::select, Scope::select)) return;
        popUntil(Name::select);
        resetInsertionMode();
        return process(mode_, token);
      }
      if (name == Name::script || name == Name::template_) return inHead(token);
      // Other tags are dropped but their text is kept: in an option, a b element around "x" leaves
      // just "x".
      return;
    }
    case Kind::endTag: {
      const Name name = token.tag->id;
      if (name == Name::optgroup) {
        // An option is closed along with its group only if the optgroup is directly below it on
        // the stack. The size test ensures there is an element below.
        if (currentIs(Name::option) && open_.size() > 1 && doc_.isHtml(open_.at(open_.below(open_.top())), Name::optgroup)) {
          open_.pop_back();
        }
        if (currentIs(Name::optgroup)) open_.pop_back();
        return;
      }
      if (name == Name::option) {
        if (currentIs(Name::option)) open_.pop_back();
        return;
      }
      if (name == Name::select) {
        if (!inScope(Name::select, Scope::select)) return;
        popUntil(Name::select);
        resetInsertionMode();
        return;
      }
      if (name == Name::template_) return inHead(token);
      return;
    }
  }
}

void TreeBuilder::inSelectInTable(Token& token) {
  const bool start = token.kind == Kind::startTag;
  const bool end = token.kind == Kind::endTag;
  // Table tags close the select and are retried outside it. An end tag must first have its element
  // in table scope, while a start tag closes the select without that test.
  if ((start || end) && isOneOf(token.tag->id, {Name::caption, Name::table, Name::tbody, Name::tfoot, Name::thead, Name::tr, Name::td, Name::th})) {
    if (end && !inScope(token.tag->id, Scope::table)) return;
    popUntil(Name::select);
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
      const Name name = token.tag->id;
      if (isHeadContent(name)) {
        return inHead(token);
      }
      // The first tag that is not head content decides how the template is parsed. For a td, next
      // is inRow, which inserts the cell directly in the template because kRowContext stops there.
      Mode next = Mode::inBody;
      if (isOneOf(name, {Name::caption, Name::colgroup, Name::tbody, Name::tfoot, Name::thead})) {
        next = Mode::inTable;
      } else if (name == Name::col) {
        next = Mode::inColumnGroup;
      } else if (name == Name::tr) {
        next = Mode::inTableBody;
      } else if (name == Name::td || name == Name::th) {
        next = Mode::inRow;
      }
      // Replaces this template's entry rather than pushing another, so there stays one entry per
      // open template, as inHead expects when it pops.
      templateModes_.back() = next;
      mode_ = next;
      return process(mode_, token);
    }
    case Kind::endTag:
      if (token.tag->id == Name::template_) return inHead(token);
      return;
    case Kind::endOfFile:
      // Without an open template, the end of file stops here. Otherwise this pass removes one
      // template and its mode entry, resets the mode, and processes the same token again for what
      // lies outside.
      if (!onStack(Name::template_)) return;
      popUntil(Name::template_);
      clearFormattingToMarker();
      templateModes_.pop_back();
      resetInsertionMode();
      return process(mode_, token);
  }
}

}  // namespace unmarkify::visible
