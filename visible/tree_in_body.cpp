// The in body insertion mode, with the adoption agency algorithm that
// mends misnested formatting elements, and the rules for foreign content.
#include "visible/element_kinds.hpp"
#include "visible/tree_builder.hpp"
#include "visible/whitespace.hpp"

namespace unmarkify::visible {

namespace {

// A heading end tag closes whichever heading is open, so the whole list serves as one group:
// `</h2>` closes an open h3.
const std::initializer_list<Name> kHeadings = {Name::h1, Name::h2, Name::h3, Name::h4, Name::h5, Name::h6};

bool isHeading(Name name) { return isOneOf(name, kHeadings); }

}  // namespace

// End tags and tokens that are not tags return inside the switch, so the code after it handles
// start tags only. The order of the tests matters: isHeadContent and isFormatting take whole
// groups of names before the later single-name tests see them.
void TreeBuilder::inBody(Token& token) {
  switch (token.kind) {
    case Kind::characters: {
      std::string_view text = token.text;
      // NUL characters are ignored.
      while (!text.empty()) {
        // The text is cut at each NUL: "a\0b" is inserted as "a" and then "b", and text made only
        // of NULs inserts nothing, reopens no formatting and leaves framesetOk_ alone.
        const std::size_t nul = text.find('\0');
        const std::string_view run = text.substr(0, nul);
        if (!run.empty()) {
          reconstructFormatting();
          insertCharacters(run);
          // White space is inserted like other text but does not rule out a later frameset; one
          // other character does.
          if (leadingWhitespace(run) != run.size()) framesetOk_ = false;
        }
        if (nul == std::string_view::npos) break;
        text.remove_prefix(nul + 1);
      }
      return;
    }
    case Kind::comment:
      return insertComment(token.text);
    case Kind::doctype:
      return;
    case Kind::endOfFile:
      if (!templateModes_.empty()) return inTemplate(token);
      return;
    case Kind::startTag:
      break;
    case Kind::endTag: {
      const Name name = token.tag->id;
      if (name == Name::template_) return inHead(token);
      if (name == Name::body || name == Name::html) {
        if (!inScope(Name::body)) return;
        mode_ = Mode::afterBody;
        // With mode_ already changed, the after body rules see the html end tag as well, as the
        // standard asks.
        if (name == Name::html) process(mode_, token);
        return;
      }
      if (isOneOf(name, {Name::address, Name::article, Name::aside, Name::blockquote, Name::button, Name::center, Name::details, Name::dialog, Name::dir,
                         Name::div, Name::dl, Name::fieldset, Name::figcaption, Name::figure, Name::footer, Name::header, Name::hgroup, Name::listing,
                         Name::main, Name::menu, Name::nav, Name::ol, Name::pre, Name::search, Name::section, Name::summary, Name::ul})) {
        if (!inScope(name)) return;
        generateImpliedEndTags();
        popUntil(name);
        return;
      }
      if (name == Name::form) {
        if (!onStack(Name::template_)) {
          const NodeId node = form_;
          // The pointer is cleared before the checks, so a later form start tag is accepted even
          // when this end tag closes nothing.
          form_ = kNoNode;
          if (node == kNoNode || !onStack(node)) return;
          // In scope: no boundary between the top and the node.
          const Slot boundary = open_.topmost(kScopeBoundary);
          // Slot numbers grow towards the top of the stack, so a greater slot stands over a
          // smaller one.
          if (boundary != kNoSlot && boundary > open_.slotOf(node)) return;
          generateImpliedEndTags();
          // Only the form leaves the stack. Elements still open over it stay open, which is why
          // this is not a popUntil.
          open_.remove(node);
          return;
        }
        if (!inScope(Name::form)) return;
        generateImpliedEndTags();
        popUntil(Name::form);
        return;
      }
      if (name == Name::p) {
        // A stray `</p>` leaves an empty p element in the tree, since one is inserted just to be
        // closed.
        if (!inScope(Name::p, Scope::button)) insertElement(Name::p);
        closePElement();
        return;
      }
      if (name == Name::li) {
        if (!inScope(Name::li, Scope::listItem)) return;
        // The li is excepted because popUntil must still find it; were it popped here, popUntil
        // would go on to an outer li.
        generateImpliedEndTags(Name::li);
        popUntil(Name::li);
        return;
      }
      if (name == Name::dd || name == Name::dt) {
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
        if (!adoptionAgency(name)) anyOtherEndTag(*token.tag);
        return;
      }
      if (isOneOf(name, {Name::applet, Name::marquee, Name::object})) {
        if (!inScope(name)) return;
        generateImpliedEndTags();
        popUntil(name);
        // Drops the formatting left open inside the element, together with the marker its start
        // tag put in the list.
        clearFormattingToMarker();
        return;
      }
      if (name == Name::br) {
        // `</br>` acts as `<br>` without attributes. The tag is a local, which is enough because
        // the nested call ends before it goes away.
        Tag br;
        br.name = "br";
        br.id = Name::br;
        Token start{Kind::startTag, {}, &br};
        return inBody(start);
      }
      anyOtherEndTag(*token.tag);
      return;
    }
  }

  Tag& tag = *token.tag;
  const Name name = tag.id;
  if (name == Name::html) {
    if (!onStack(Name::template_)) sink_.attributesAdded(open_.front(), tag);
    return;
  }
  if (isHeadContent(name)) {
    return inHead(token);
  }
  if (name == Name::body) {
    if (second() != kNoNode && doc_.isHtml(second(), Name::body) && !onStack(Name::template_)) {
      framesetOk_ = false;
      sink_.attributesAdded(second(), tag);
    }
    return;
  }
  if (name == Name::frameset) {
    const NodeId body = second();
    // A frameset may replace the body only while nothing seen so far has cleared framesetOk_,
    // which text, tables, buttons and many other tokens do.
    if (body == kNoNode || !doc_.isHtml(body, Name::body) || !framesetOk_) return;
    // The sink is told while the body is still attached, then the body leaves the tree and
    // everything above the html element leaves the stack.
    sink_.removing(body);
    doc_.detach(body);
    while (open_.size() > 1) open_.pop_back();
    insertElement(tag);
    mode_ = Mode::inFrameset;
    return;
  }
  if (isOneOf(name, {Name::address, Name::article, Name::aside, Name::blockquote, Name::center, Name::details, Name::dialog, Name::dir, Name::div, Name::dl,
                     Name::fieldset, Name::figcaption, Name::figure, Name::footer, Name::header, Name::hgroup, Name::main, Name::menu, Name::nav, Name::ol, Name::p,
                     Name::search, Name::section, Name::summary, Name::ul})) {
    if (inScope(Name::p, Scope::button)) closePElement();
    insertElement(tag);
    return;
  }
  if (isHeading(name)) {
    if (inScope(Name::p, Scope::button)) closePElement();
    // Only a heading that is the current node closes. In `<h1><h2>` the h1 ends, but in
    // `<h1><b><h2>` the h2 nests inside it.
    if (current() != kNoNode && doc_[current()].ns == Namespace::html && isHeading(doc_[current()].name)) {
      open_.pop_back();
    }
    insertElement(tag);
    return;
  }
  if (name == Name::pre || name == Name::listing) {
    if (inScope(Name::p, Scope::button)) closePElement();
    insertElement(tag);
    skipNextNewline_ = true;
    framesetOk_ = false;
    return;
  }
  if (name == Name::form) {
    // While a template is open, form_ is neither consulted nor set, so forms inside templates can
    // nest and do not disturb the one outside.
    const bool inTemplate = onStack(Name::template_);
    if (form_ != kNoNode && !inTemplate) return;
    if (inScope(Name::p, Scope::button)) closePElement();
    const NodeId form = insertElement(tag);
    if (!inTemplate) form_ = form;
    return;
  }
  if (name == Name::li || name == Name::dd || name == Name::dt) {
    framesetOk_ = false;
    // The topmost list item of the kind closes, unless a special element
    // other than address, div and p stands over it (list items are special).
    const Slot item = name == Name::li ? open_.topmostHtml(Name::li) : topmostOf({Name::dd, Name::dt});
    // The item is itself special, so the topmost such slot is never below it, and equality means
    // nothing blocks. With li at 3 and div at 4 both sides are 3 and the li closes; with li at 3
    // and ul at 4 the test fails and the new item nests.
    if (item != kNoSlot && item >= open_.topmost(kSpecialButAddressDivP)) {
      // The name is read before the stack changes; for dd and dt it may differ from the new tag's
      // name.
      const Name closing = doc_[open_.at(item)].name;
      generateImpliedEndTags(closing);
      popUntil(closing);
    }
    if (inScope(Name::p, Scope::button)) closePElement();
    insertElement(tag);
    return;
  }
  if (name == Name::plaintext) {
    if (inScope(Name::p, Scope::button)) closePElement();
    insertElement(tag);
    tokenizer_->switchTo(ContentState::plaintext);
    return;
  }
  if (name == Name::button) {
    if (inScope(Name::button)) {
      generateImpliedEndTags();
      popUntil(Name::button);
    }
    reconstructFormatting();
    insertElement(tag);
    framesetOk_ = false;
    return;
  }
  if (name == Name::a) {
    for (std::size_t i = formatting_.size(); i-- > 0;) {
      if (formatting_[i].node == kNoNode) break;
      if (doc_.isHtml(formatting_[i].node, Name::a)) {
        const NodeId a = formatting_[i].node;
        adoptionAgency(Name::a);
        // The agency gives up without a change when a scope boundary stands over the element, as
        // in `<a><table><a>`. The old a is therefore taken off the list and the stack here, or it
        // would be reopened around the new one.
        const std::size_t at = formattingIndex(a);
        if (at != formatting_.size()) formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(at));
        open_.remove(a);
        // The list has changed, so the index i can no longer be relied on and the search must
        // stop.
        break;
      }
    }
    reconstructFormatting();
    pushFormatting(insertElement(tag), tag);
    return;
  }
  if (isFormatting(name) && name != Name::nobr) {
    reconstructFormatting();
    pushFormatting(insertElement(tag), tag);
    return;
  }
  if (name == Name::nobr) {
    // Comes before the scope test so that a nobr still in the list is reopened and then found; the
    // second call below reopens what closing it took down.
    reconstructFormatting();
    if (inScope(Name::nobr)) {
      // Where no nobr follows the last marker, as "any other end tag" does.
      if (!adoptionAgency(Name::nobr)) anyOtherEndTag(tag);
      reconstructFormatting();
    }
    pushFormatting(insertElement(tag), tag);
    return;
  }
  if (isOneOf(name, {Name::applet, Name::marquee, Name::object})) {
    reconstructFormatting();
    insertElement(tag);
    // The marker shuts off the entries before it: a `</b>` inside the object finds no b that was
    // opened outside.
    insertMarker();
    framesetOk_ = false;
    return;
  }
  if (name == Name::table) {
    // In quirks mode the table stays inside an open p.
    if (!quirks_ && inScope(Name::p, Scope::button)) closePElement();
    insertElement(tag);
    framesetOk_ = false;
    mode_ = Mode::inTable;
    return;
  }
  if (isOneOf(name, {Name::area, Name::br, Name::embed, Name::img, Name::keygen, Name::wbr, Name::input})) {
    reconstructFormatting();
    insertElement(tag);
    // These elements have no content, so they leave the stack at once and later tokens become
    // siblings.
    open_.pop_back();
    const std::string* type = tag.attribute("type");
    // Only an input whose type is "hidden", in any letter case, keeps framesetOk_; an img with
    // that attribute still clears it.
    if (name != Name::input || type == nullptr || asciiLowered(*type) != "hidden") framesetOk_ = false;
    return;
  }
  if (isOneOf(name, {Name::param, Name::source, Name::track})) {
    insertElement(tag);
    open_.pop_back();
    return;
  }
  if (name == Name::hr) {
    if (inScope(Name::p, Scope::button)) closePElement();
    insertElement(tag);
    open_.pop_back();
    framesetOk_ = false;
    return;
  }
  if (name == Name::image) {
    // The tag is renamed in place and run through the rules once more, where it ends in the img
    // branch above.
    tag.name = "img";
    tag.id = Name::img;
    return inBody(token);
  }
  if (name == Name::textarea) {
    insertElement(tag);
    skipNextNewline_ = true;
    tokenizer_->switchTo(ContentState::rcdata);
    // Must be saved before mode_ is overwritten, since it holds the mode to return to when the
    // text ends.
    originalMode_ = mode_;
    framesetOk_ = false;
    mode_ = Mode::text;
    return;
  }
  if (name == Name::xmp) {
    if (inScope(Name::p, Scope::button)) closePElement();
    reconstructFormatting();
    framesetOk_ = false;
    return genericText(tag, ContentState::rawtext);
  }
  if (name == Name::iframe) {
    framesetOk_ = false;
    return genericText(tag, ContentState::rawtext);
  }
  if (name == Name::noembed) return genericText(tag, ContentState::rawtext);
  if (name == Name::select) {
    reconstructFormatting();
    insertElement(tag);
    framesetOk_ = false;
    // These rules also run on behalf of other modes, so mode_ tells whether the select stands
    // inside a table.
    const bool table = mode_ == Mode::inTable || mode_ == Mode::inCaption || mode_ == Mode::inTableBody ||
                       mode_ == Mode::inRow || mode_ == Mode::inCell;
    mode_ = table ? Mode::inSelectInTable : Mode::inSelect;
    return;
  }
  if (name == Name::optgroup || name == Name::option) {
    if (currentIs(Name::option)) open_.pop_back();
    reconstructFormatting();
    insertElement(tag);
    return;
  }
  if (name == Name::rb || name == Name::rtc) {
    if (inScope(Name::ruby)) generateImpliedEndTags();
    insertElement(tag);
    return;
  }
  if (name == Name::rp || name == Name::rt) {
    // An open rtc is left alone so that rt and rp can be its children; rb and rtc above close it.
    if (inScope(Name::ruby)) generateImpliedEndTags(Name::rtc);
    insertElement(tag);
    return;
  }
  if (name == Name::math || name == Name::svg) {
    reconstructFormatting();
    insertElement(tag, name == Name::math ? Namespace::mathml : Namespace::svg);
    // The self-closing slash counts for foreign elements only; `<div/>` stays open like `<div>`.
    if (tag.selfClosing) open_.pop_back();
    return;
  }
  // The tag is dropped but its content is not: the text of a stray `<td>` lands in the current
  // element.
  if (isOneOf(name, {Name::caption, Name::col, Name::colgroup, Name::frame, Name::head, Name::tbody, Name::td, Name::tfoot, Name::th, Name::thead, Name::tr})) {
    return;
  }
  reconstructFormatting();
  insertElement(tag);
}

// The topmost HTML element of the tag's name (a listed name as a number,
// any other by its text) closes, unless a special element stands over it.
void TreeBuilder::anyOtherEndTag(const Tag& tag) {
  const Slot found = open_.topmostHtml(tag.id, tag.name);
  if (found == kNoSlot) return;
  const Slot special = open_.topmost(kSpecial);
  // In `<span><div></span>` the div stands over the span, so the end tag is ignored.
  if (special != kNoSlot && special > found) return;
  const NodeId node = open_.at(found);
  generateImpliedEndTags(tag.id);
  popThrough(node);
}

// Returns false where the standard says to act as "any other end tag". Each
// round costs the steps of the elements between the formatting element and
// the furthest block, which it takes off the stack but for three; the
// elements over the furthest block keep their slots.
bool TreeBuilder::adoptionAgency(Name name) {
  // An element no longer in the list needs no mending, so popping it is enough.
  if (currentIs(name) && formattingIndex(current()) == formatting_.size()) {
    open_.pop_back();
    return true;
  }
  // In `<b>1<p>2</b>3` the first round moves the p out of the b and wraps "2" in a copy of b
  // inside the p. The second finds that copy with no special element over it, pops it and ends,
  // giving `<b>1</b><p><b>2</b>3</p>`.
  for (int outer = 0; outer < 8; ++outer) {
    const std::size_t entry = lastFormattingEntry(name);
    if (entry == formatting_.size()) return false;
    const NodeId formattingElement = formatting_[entry].node;
    // Taken by value before the list shifts: the new entry keeps the old one's tag position and
    // attributes hash, and only its node is replaced.
    FormattingEntry copied = formatting_[entry];
    const Slot stackAt = open_.slotOf(formattingElement);
    if (stackAt == kNoSlot) {
      formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(entry));
      return true;
    }
    const Slot boundary = open_.topmost(kScopeBoundary);
    // Out of scope, the tag is ignored; true keeps the caller from trying the other end tag rules.
    if (boundary != kNoSlot && boundary > stackAt) return true;
    // The furthest block is the lowest special element over the formatting element, the one
    // nearest to it.
    const Slot furthestAt = open_.firstAbove(kSpecial, stackAt);
    if (furthestAt == kNoSlot) {
      popThrough(formattingElement);
      formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(entry));
      return true;
    }
    // The sink has to hear of the move while the tree and the stack still have their old shape.
    sink_.movingOutOf(open_.at(furthestAt), open_, stackAt, furthestAt);
    const NodeId furthestBlock = open_.at(furthestAt);
    const NodeId commonAncestor = open_.at(open_.below(stackAt));
    // The elements between, from the furthest block down.
    std::vector<NodeId> between;
    // Slots can have gaps after an earlier rewrite, so the walk uses below() and not slot - 1.
    for (Slot slot = open_.below(furthestAt); slot != stackAt; slot = open_.below(slot)) {
      between.push_back(open_.at(slot));
    }
    // The index in the list where the new element's entry will go; each erasure before it moves it
    // down by one.
    std::size_t bookmark = entry;
    NodeId lastNode = furthestBlock;
    std::vector<NodeId> kept;  // top first
    int inner = 0;
    for (NodeId node : between) {
      ++inner;
      std::size_t listAt = formattingIndex(node);
      // Only the three elements nearest the furthest block can be copied. From the fourth on they
      // lose their list entry, and so their place on the stack too.
      if (inner > 3 && listAt != formatting_.size()) {
        formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(listAt));
        if (listAt < bookmark) --bookmark;
        listAt = formatting_.size();
      }
      if (listAt == formatting_.size()) continue;  // off the stack
      const NodeId replacement = copyOf(node);
      formatting_[listAt].node = replacement;
      kept.push_back(replacement);
      node = replacement;
      // Set at the first copy only, so that the new element's entry comes right after it.
      if (lastNode == furthestBlock) bookmark = listAt + 1;
      doc_.detach(lastNode);
      // Each copy takes the previous node as its child, building a chain from the furthest block
      // outwards.
      doc_.insert(lastNode, node);
      lastNode = node;
    }
    doc_.detach(lastNode);
    // The place need not be inside the common ancestor: foster parenting can put the node before a
    // table.
    const Place place = appropriatePlace(commonAncestor);
    doc_.insert(lastNode, place.parent, place.before);
    const NodeId element = copyOf(formattingElement);
    copied.node = element;
    // The first child is read afresh each time because detaching changes it, and appending keeps
    // the order.
    while (doc_[furthestBlock].firstChild != kNoNode) {
      const NodeId child = doc_[furthestBlock].firstChild;
      doc_.detach(child);
      doc_.insert(child, element);
      steps_.add();
    }
    doc_.insert(element, furthestBlock);
    // Looked up again because erasures above may have moved it. For `<b><i><p></b>` the list is b,
    // i and the bookmark 2; erasing b makes it 1, and the list ends as copy of i, copy of b.
    const std::size_t oldAt = formattingIndex(formattingElement);
    formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(oldAt));
    if (oldAt < bookmark) --bookmark;
    formatting_.insert(formatting_.begin() + static_cast<std::ptrdiff_t>(std::min(bookmark, formatting_.size())),
                       copied);
    // The stack from the formatting element to the furthest block becomes
    // the kept copies, the furthest block and the new element.
    std::vector<NodeId> stack(kept.rbegin(), kept.rend());
    stack.push_back(furthestBlock);
    stack.push_back(element);
    // There are never more new elements than slots from stackAt to furthestAt, since at most every
    // element between is kept, so nothing above has to move.
    open_.rewrite(stackAt, furthestAt, stack);
  }
  return true;
}

// Pops the foreign elements up to an integration point or an HTML element,
// and gives the token to the insertion mode.
void TreeBuilder::breakOutOfForeignContent(Token& token) {
  while (current() != kNoNode) {
    const Node& n = doc_[current()];
    // HTML content is allowed inside an integration point, so the popping stops there as well as
    // at an HTML element.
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
      // A NUL is written as U+FFFD and, as white space, leaves frameset-ok.
      std::string text;
      text.reserve(token.text.size());
      bool other = false;
      for (const char c : token.text) {
        if (c == '\0') {
          text += "\xEF\xBF\xBD";
        } else {
          text.push_back(c);
          other = other || !isSpaceCharacter(c);
        }
      }
      // Unlike in body, foreign text does not reopen formatting elements first.
      insertCharacters(text);
      if (other) framesetOk_ = false;
      return;
    }
    case Kind::comment:
      return insertComment(token.text);
    case Kind::doctype:
    case Kind::endOfFile:
      return;
    case Kind::startTag: {
      Tag& tag = *token.tag;
      // A font element without any of these attributes stays in the foreign content as an ordinary
      // element.
      const bool font = tag.id == Name::font &&
                        (tag.attribute("color") != nullptr || tag.attribute("face") != nullptr ||
                         tag.attribute("size") != nullptr);
      if (breaksOutOfForeignContent(tag.id) || font) return breakOutOfForeignContent(token);
      // In a fragment whose context is an svg element, the root on the stack is html, so the
      // namespace has to come from the context.
      insertElement(tag, doc_[adjustedCurrent()].ns);
      if (tag.selfClosing) open_.pop_back();
      return;
    }
    case Kind::endTag: {
      const Name name = token.tag->id;
      if (name == Name::br || name == Name::p) return breakOutOfForeignContent(token);
      // The topmost foreign element of the name closes if no HTML element
      // stands over it; else the insertion mode has the tag.
      const Slot found = open_.topmostForeign(token.tag->name);
      // For `</svg>` with svg at 2 and g at 3 over HTML at 1, both are popped. With svg at 2,
      // foreignObject at 3, div at 4 and math at 5, the div is in the way and the insertion mode
      // decides.
      if (found != kNoSlot && found > open_.topmost(kHtmlElement)) {
        popThrough(open_.at(found));
        return;
      }
      process(mode_, token);
      return;
    }
  }
}

}  // namespace unmarkify::visible
