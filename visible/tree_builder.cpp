// The tree construction's dispatcher and the algorithms its insertion modes
// share: the stack of open elements and its scopes, implied end tags, the
// list of active formatting elements, the appropriate place for inserting
// (foster parenting) and the reset of the insertion mode.
#include "visible/tree_builder.hpp"

#include <algorithm>

#include "visible/attributes_hash.hpp"
#include "visible/element_kinds.hpp"
#include "visible/whitespace.hpp"

namespace unmarkify::visible {

// Builds the document tree from the tokenizer's tokens. Tags, text and comments are wrapped in a
// Token and sent by dispatch() to the function of the current mode_ or to the foreign content
// rules; afterToken() then reports progress and may release nodes. The helpers below share open_,
// the stack of open elements, formatting_, the elements to be reopened, and doc_, which holds the
// nodes. startFragment() has to come before a fragment's first token: it opens an html root, lets
// context_ stand for it when the mode is chosen, and, for an HTML context such as textarea,
// switches the tokenizer.
void TreeBuilder::startFragment(std::string_view context, Namespace ns) {
  Tag tag;
  tag.name = asciiLowered(context);
  tag.id = nameForText(tag.name);
  context_ = createElement(tag, ns);
  insertRootElement();
  if (ns != Namespace::html) {
    resetInsertionMode();
    return;
  }
  // Must come before the reset, which reads the last template mode when the context is a template.
  if (tag.id == Name::template_) templateModes_.push_back(Mode::inTemplate);
  resetInsertionMode();
  if (isOneOf(tag.id, {Name::title, Name::textarea})) {
    tokenizer_->switchTo(ContentState::rcdata);
  } else if (isOneOf(tag.id, {Name::style, Name::xmp, Name::iframe, Name::noembed, Name::noframes})) {
    tokenizer_->switchTo(ContentState::rawtext);
  } else if (tag.id == Name::script) {
    tokenizer_->switchTo(ContentState::scriptData);
  } else if (tag.id == Name::plaintext) {
    tokenizer_->switchTo(ContentState::plaintext);
  }
}

// The text must not be empty, as dispatch() may look at its first byte.
void TreeBuilder::characters(std::string_view text) {
  Token token{Kind::characters, text, nullptr};
  dispatch(token);
  afterToken();
}

void TreeBuilder::startTag(Tag& tag) {
  // The modes compare ids and not names, so the id has to be set before the tag is dispatched.
  tag.id = nameForText(tag.name);
  Token token{Kind::startTag, {}, &tag};
  dispatch(token);
  afterToken();
}

void TreeBuilder::endTag(Tag& tag) {
  tag.id = nameForText(tag.name);
  Token token{Kind::endTag, {}, &tag};
  dispatch(token);
  afterToken();
}

void TreeBuilder::comment(std::string_view data) {
  Token token{Kind::comment, data, nullptr};
  dispatch(token);
  afterToken();
}

void TreeBuilder::doctype(const Doctype& doctype) {
  if (mode_ == Mode::initial) {
    Node node;
    node.kind = NodeKind::doctype;
    const NodeId inserted = doc_.create(node);
    doc_.insert(inserted, Document::kRoot);
    sink_.doctypeInserted(inserted, doctype);
    // A missing name counts as empty and so means quirks. The comparison is exact, which works for
    // HTML in capitals because the tokenizer lowers the name.
    const std::string name = doctype.name.value_or("");
    quirks_ = doctype.forceQuirks || name != "html" ||
              quirksIdentifiers(doctype.publicIdentifier, doctype.systemIdentifier);
    mode_ = Mode::beforeHtml;
  }
  // Anywhere else a DOCTYPE is a parse error and ignored; in foreign content
  // too.
}

void TreeBuilder::afterToken() {
  sink_.progress(open_);
  // Releasing costs a look at every retired node; waiting until they
  // outnumber the held ones twice keeps that linear.
  if (doc_.retiredCount() < 4096 + 2 * formatting_.size()) return;
  // An element may have been closed and still be needed, by the formatting list to copy it or by
  // form_. The flag protects such nodes during the release and is taken off again after it, so
  // that a node dropped from the list later can go. Markers have no node and are passed over.
  const auto hold = [&](bool held) {
    for (const FormattingEntry& entry : formatting_) {
      if (entry.node != kNoNode) doc_[entry.node].held = held;
      steps_.add();
    }
    if (form_ != kNoNode) doc_[form_].held = held;
  };
  hold(true);
  doc_.releaseRetired();
  hold(false);
}

void TreeBuilder::endOfFile() {
  Token token{Kind::endOfFile, {}, nullptr};
  dispatch(token);
}

// type (input type=hidden keeps frameset-ok), encoding (annotation-xml),
// color, face and size (a font that breaks out of foreign content).
TreeBuilder::TreeBuilder(Document& document, TreeSink& sink, Steps& steps)
    : doc_(document),
      sink_(sink),
      steps_(steps),
      attributesKept_{"type", "encoding", "color", "face", "size"},
      keepsEveryAttribute_(sink.keepsEveryAttribute()) {
  // Adds the sink's names to the five needed here, leaving out repeats. Names must not be empty,
  // since their first and last bytes are read below.
  for (const std::string_view name : sink.attributesKept()) {
    if (std::find(attributesKept_.begin(), attributesKept_.end(), name) == attributesKept_.end()) {
      attributesKept_.push_back(name);
    }
  }
  for (const std::string_view name : attributesKept_) {
    if (name.size() < keptFirstBytes_.size()) {
      // For each length, one bit for the low five bits of a first byte and one for those of a last
      // byte. "type" sets bit 20 for its t and bit 5 for its e, both under length 4.
      keptFirstBytes_[name.size()] |= 1U << (name.front() & 31);
      keptLastBytes_[name.size()] |= 1U << (name.back() & 31);
    }
  }
}

bool TreeBuilder::keepsAttribute(std::string_view name) const {
  if (keepsEveryAttribute_) return true;
  if (name.empty()) return false;
  // A quick no for names that cannot be in the list: with just the five names above, "href" fails
  // because no kept name of four letters starts with h. "tape" has the first and last bytes of
  // "type" and passes, so the search below still decides. Names too long for the tables go
  // straight to it.
  if (name.size() < keptFirstBytes_.size() && (!(keptFirstBytes_[name.size()] >> (name.front() & 31) & 1U) ||
                                                !(keptLastBytes_[name.size()] >> (name.back() & 31) & 1U))) {
    return false;
  }
  return std::find(attributesKept_.begin(), attributesKept_.end(), name) != attributesKept_.end();
}

bool TreeBuilder::inForeignContent() const {
  const NodeId node = adjustedCurrent();
  return node != kNoNode && doc_[node].ns != Namespace::html;
}

// The tree construction dispatcher: the token goes to the current insertion
// mode, or to the rules for foreign content.
void TreeBuilder::dispatch(Token& token) {
  // The flag lasts for one dispatched token of whatever kind. Text of "\nab" goes on as "ab", and
  // a newline alone leaves no token to process.
  if (skipNextNewline_) {
    skipNextNewline_ = false;
    if (token.kind == Kind::characters && token.text.front() == '\n') {
      token.text.remove_prefix(1);
      if (token.text.empty()) return;
    }
  }
  const NodeId node = adjustedCurrent();
  // The end of the file goes to the insertion mode even while a foreign element is current.
  if (node == kNoNode || doc_[node].ns == Namespace::html || token.kind == Kind::endOfFile) {
    process(mode_, token);
    return;
  }
  const Node& n = doc_[node];
  const bool mathmlText = n.ns == Namespace::mathml && isMathmlTextIntegrationPoint(n.name);
  const bool htmlPoint = isHtmlIntegrationPoint(n);
  if (token.kind == Kind::startTag) {
    const Name name = token.tag->id;
    // Inside a MathML text integration point a b tag follows the HTML rules, while mglyph and
    // malignmark stay MathML.
    if (mathmlText && name != Name::mglyph && name != Name::malignmark) return process(mode_, token);
    if (n.ns == Namespace::mathml && n.name == Name::annotation_xml && name == Name::svg) return process(mode_, token);
    if (htmlPoint) return process(mode_, token);
  } else if (token.kind == Kind::characters) {
    if (mathmlText || htmlPoint) return process(mode_, token);
  }
  // End tags and comments come here even at an integration point, as only start tags and text are
  // let through above.
  inForeign(token);
}

// The mode is an argument and process() itself leaves mode_ alone, so a token can be run by
// another mode's rules without a switch to that mode.
void TreeBuilder::process(Mode mode, Token& token) {
  switch (mode) {
    case Mode::initial: return initial(token);
    case Mode::beforeHtml: return beforeHtml(token);
    case Mode::beforeHead: return beforeHead(token);
    case Mode::inHead: return inHead(token);
    case Mode::inHeadNoscript: return inHeadNoscript(token);
    case Mode::afterHead: return afterHead(token);
    case Mode::inBody: return inBody(token);
    case Mode::text: return text(token);
    case Mode::inTable: return inTable(token);
    case Mode::inTableText: return inTableText(token);
    case Mode::inCaption: return inCaption(token);
    case Mode::inColumnGroup: return inColumnGroup(token);
    case Mode::inTableBody: return inTableBody(token);
    case Mode::inRow: return inRow(token);
    case Mode::inCell: return inCell(token);
    case Mode::inSelect: return inSelect(token);
    case Mode::inSelectInTable: return inSelectInTable(token);
    case Mode::inTemplate: return inTemplate(token);
    case Mode::afterBody: return afterBody(token);
    case Mode::inFrameset: return inFrameset(token);
    case Mode::afterFrameset: return afterFrameset(token);
    case Mode::afterAfterBody: return afterAfterBody(token);
    case Mode::afterAfterFrameset: return afterAfterFrameset(token);
  }
}

namespace {

// Slots as positions, kNoSlot under every other.
long long rank(Slot slot) { return slot == kNoSlot ? -1 : static_cast<long long>(slot); }

// An open element beats kNoSlot, and two times kNoSlot gives kNoSlot, so a chain of these calls
// may start from nothing.
Slot higher(Slot a, Slot b) { return rank(a) >= rank(b) ? a : b; }

}  // namespace

// Asks the stack once per name and does not walk it, so the cost does not grow with the depth.
Slot TreeBuilder::topmostOf(std::initializer_list<Name> names) const {
  Slot found = kNoSlot;
  for (const Name name : names) found = higher(found, open_.topmostHtml(name));
  return found;
}

// Gives the topmost slot that bounds the scope, or kNoSlot when nothing bounds it. The list item
// and button scopes add their own elements to the common boundaries, and the table scope has just
// its three names.
Slot TreeBuilder::scopeEnd(Scope scope) const {
  switch (scope) {
    case Scope::normal:
      return open_.topmost(kScopeBoundary);
    case Scope::listItem:
      return higher(open_.topmost(kScopeBoundary), topmostOf({Name::ol, Name::ul}));
    case Scope::button:
      return higher(open_.topmost(kScopeBoundary), open_.topmostHtml(Name::button));
    case Scope::table:
      return topmostOf({Name::html, Name::table, Name::template_});
    case Scope::select:
      // Everything but option and optgroup ends it; the select modes never
      // let more than an optgroup and an option stand over a select.
      for (Slot slot = open_.top(); slot != kNoSlot; slot = open_.below(slot)) {
        const Node& n = doc_[open_.at(slot)];
        if (!(n.ns == Namespace::html && (n.name == Name::optgroup || n.name == Name::option))) return slot;
      }
      return kNoSlot;
  }
  return kNoSlot;
}

bool TreeBuilder::inScope(Name name, Scope scope) const { return inScope({name}, scope); }

// The topmost element of the names is in scope when no boundary stands over
// it (it may be a boundary itself).
bool TreeBuilder::inScope(std::initializer_list<Name> names, Scope scope) const {
  // Needed for the answer too: with no such element and no boundary, both ranks below would be -1
  // and the comparison would say yes.
  if (std::none_of(names.begin(), names.end(), [&](Name name) { return open_.countOf(name) > 0; })) {
    return false;
  }
  // With a p at slot 3 and a boundary at slot 5 the p is out of scope. With the boundary at 3 as
  // well, they are the same element, and it is in scope.
  return rank(topmostOf(names)) >= rank(scopeEnd(scope));
}

bool TreeBuilder::onStack(NodeId node) const { return open_.holds(node); }

bool TreeBuilder::onStack(Name name) const { return open_.countOf(name) > 0; }

// The element directly over the root, which is the body in a stack of html, body and p.
NodeId TreeBuilder::second() const {
  if (open_.size() < 2) return kNoNode;
  return open_.at(open_.firstAbove(kAnyElement, 0));
}

void TreeBuilder::popUntil(Name name) { popUntil({name}); }

// Pops the match as well. Foreign elements of the same name do not stop it, so an SVG title is
// passed over in the search for an HTML one. With no match the whole stack goes, so callers have
// to know that one is open.
void TreeBuilder::popUntil(std::initializer_list<Name> names) {
  while (!open_.empty()) {
    const NodeId node = open_.back();
    open_.pop_back();
    const Node& n = doc_[node];
    if (n.ns == Namespace::html && std::find(names.begin(), names.end(), n.name) != names.end()) return;
  }
}

// Looks for this very node and not for its name, and pops it too. A node that is not on the stack
// empties it.
void TreeBuilder::popThrough(NodeId node) {
  while (!open_.empty()) {
    const NodeId popped = open_.back();
    open_.pop_back();
    if (popped == node) return;
  }
}

// Stops at the first element whose end tag may not be left out, or at the excepted name, which
// stays open: from dd and li with dd excepted, just the li goes.
void TreeBuilder::generateImpliedEndTags(Name except) {
  while (!open_.empty()) {
    const Node& n = doc_[open_.back()];
    if (n.ns != Namespace::html || n.name == except || !hasImpliedEndTag(n.name)) return;
    open_.pop_back();
  }
}

void TreeBuilder::generateAllImpliedEndTagsThoroughly() {
  while (!open_.empty()) {
    const Node& n = doc_[open_.back()];
    if (n.ns != Namespace::html || !hasImpliedEndTagThoroughly(n.name)) return;
    open_.pop_back();
  }
}

// Needs an open p, since popUntil() would otherwise empty the stack. The p is excepted in the
// first step so that the second one removes it.
void TreeBuilder::closePElement() {
  generateImpliedEndTags(Name::p);
  popUntil(Name::p);
}

// Unlike popUntil(), it leaves the match open: from table, tbody and tr, clearing back to tbody
// pops the tr and makes the tbody current.
void TreeBuilder::clearStackBackTo(std::initializer_list<Name> names) {
  while (!open_.empty()) {
    const Node& n = doc_[open_.back()];
    if (n.ns == Namespace::html && std::find(names.begin(), names.end(), n.name) != names.end()) return;
    open_.pop_back();
  }
}

// The topmost HTML element among those that decide a mode (any other
// stands for none).
void TreeBuilder::resetInsertionMode() {
  Slot at = kNoSlot;
  for (const Name name : {Name::select, Name::td, Name::th, Name::tr, Name::tbody, Name::thead, Name::tfoot, Name::caption,
                          Name::colgroup, Name::table, Name::template_, Name::head, Name::body, Name::frameset, Name::html}) {
    at = higher(at, open_.topmostHtml(name));
  }
  // Slot 0 is the bottom of the stack. In a whole document nothing stands for it, so there "last"
  // only keeps a cell or a head at the bottom from choosing its own mode.
  bool last = at == 0;
  Name name = at == kNoSlot ? Name::other : doc_[open_.at(at)].name;
  if (context_ != kNoNode && (at == kNoSlot || at == 0)) {
    // The html element at a fragment's root stands for its context.
    last = true;
    // A foreign context decides no mode and ends at inBody.
    name = doc_[context_].ns == Namespace::html ? doc_[context_].name : Name::other;
  }
  if (name == Name::select) {
    // The table must be nearer the top than any template. With neither open both ranks are -1, and
    // the plain select mode is taken.
    const bool table = rank(open_.topmostHtml(Name::table)) > rank(open_.topmostHtml(Name::template_));
    mode_ = table ? Mode::inSelectInTable : Mode::inSelect;
    return;
  }
  // A fragment whose context is td or th has no cell to close, so it falls through to inBody; so
  // does a head context further down.
  if ((name == Name::td || name == Name::th) && !last) { mode_ = Mode::inCell; return; }
  if (name == Name::tr) { mode_ = Mode::inRow; return; }
  if (name == Name::tbody || name == Name::thead || name == Name::tfoot) { mode_ = Mode::inTableBody; return; }
  if (name == Name::caption) { mode_ = Mode::inCaption; return; }
  if (name == Name::colgroup) { mode_ = Mode::inColumnGroup; return; }
  if (name == Name::table) { mode_ = Mode::inTable; return; }
  // Relies on templateModes_ holding an entry for as long as a template can be found here.
  if (name == Name::template_) { mode_ = templateModes_.back(); return; }
  if (name == Name::head && !last) { mode_ = Mode::inHead; return; }
  if (name == Name::frameset) { mode_ = Mode::inFrameset; return; }
  if (name == Name::html) {
    mode_ = head_ == kNoNode ? Mode::beforeHead : Mode::afterHead;
    return;
  }
  mode_ = Mode::inBody;
}

// Searches from the newest entry and returns the list's size when the node is not there. Markers
// carry kNoNode, so it is meant for a real node.
std::size_t TreeBuilder::formattingIndex(NodeId node) const {
  for (std::size_t i = formatting_.size(); i-- > 0;) {
    steps_.add();
    if (formatting_[i].node == node) return i;
  }
  return formatting_.size();
}

std::size_t TreeBuilder::lastFormattingEntry(Name name) const {
  for (std::size_t i = formatting_.size(); i-- > 0;) {
    steps_.add();
    // Entries before the last marker do not count, so an a opened outside a table cell is not
    // found from inside it.
    if (formatting_[i].node == kNoNode) break;
    if (doc_.isHtml(formatting_[i].node, name)) return i;
  }
  return formatting_.size();
}

// Works the hash out on first need, from the tag's own text in the input, and keeps it in the
// entry. 0 stands for not yet known; a hash that came out as 0 would merely be worked out again.
std::uint32_t TreeBuilder::attributesOf(FormattingEntry& entry) {
  if (entry.attributes == 0) {
    entry.attributes = attributesHash(tokenizer_->input().substr(entry.tagAt, entry.tagSize), steps_);
  }
  return entry.attributes;
}

// The Noah's Ark clause: at most three entries of the same name and
// attributes after the last marker. Attributes are compared only where
// three entries of the name stand there. Past kMostFormattingEntries
// entries, the earliest goes.
void TreeBuilder::pushFormatting(NodeId node, const Tag& tag) {
  // The tag is remembered as an offset and a length, so its source must be a view into the
  // tokenizer's input: a tag of 9 bytes at byte 120 is kept as 120 and 9. Both have to fit in 32
  // bits.
  FormattingEntry added{node, static_cast<std::uint32_t>(tag.source.data() - tokenizer_->input().data()),
                        static_cast<std::uint32_t>(tag.source.size())};
  std::size_t named = 0;
  std::size_t entries = 0;
  std::size_t first = formatting_.size();
  for (std::size_t i = formatting_.size(); i-- > 0;) {
    steps_.add();
    const FormattingEntry& entry = formatting_[i];
    if (entry.node == kNoNode) break;
    ++entries;
    // Walking backwards, this ends as the earliest entry after the last marker, the one to go when
    // the list is full.
    first = i;
    if (doc_[entry.node].name == tag.id) ++named;
  }
  std::size_t same = 0;
  std::size_t earliest = formatting_.size();
  if (named >= 3) {
    for (std::size_t i = formatting_.size(); i-- > first;) {
      FormattingEntry& entry = formatting_[i];
      if (doc_[entry.node].name == tag.id && attributesOf(entry) == attributesOf(added)) {
        ++same;
        // Overwritten on the way back, so the last value is the earliest match. When a fourth
        // plain b comes, the first of the three is taken out; a b with other attributes has
        // another hash and does not count.
        earliest = i;
      }
    }
  }
  // At most one entry goes, since one removal already makes room for the one added below.
  if (same >= 3) {
    formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(earliest));
  } else if (entries >= kMostFormattingEntries) {
    formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(first));
  }
  formatting_.push_back(added);
}

void TreeBuilder::reconstructFormatting() {
  if (formatting_.empty()) return;
  std::size_t i = formatting_.size() - 1;
  // When the newest entry is a marker or still open, there is nothing to reopen.
  if (formatting_[i].node == kNoNode || onStack(formatting_[i].node)) return;
  // Goes back to the entry after the last marker or open element. With b open, and i and u closed,
  // it stops at b and steps forward to i; when there is no such entry it ends at 0.
  while (i > 0) {
    --i;
    steps_.add();
    if (formatting_[i].node == kNoNode || onStack(formatting_[i].node)) {
      ++i;
      break;
    }
  }
  // Reopens in list order, so the u ends up inside the i. The place is asked for anew each time
  // because the copy just pushed is now the current element. The entry then points to its copy, so
  // that later calls find it open.
  for (; i < formatting_.size(); ++i) {
    const NodeId element = copyOf(formatting_[i].node);
    const Place place = appropriatePlace();
    doc_.insert(element, place.parent, place.before);
    open_.push_back(element);
    formatting_[i].node = element;
  }
}

// Markers in a row share one entry with a count, so deep nesting without formatting does not
// lengthen the list.
void TreeBuilder::insertMarker() {
  if (!formatting_.empty() && formatting_.back().node == kNoNode) {
    ++formatting_.back().markers;
  } else {
    FormattingEntry marker{kNoNode};
    marker.markers = 1;
    formatting_.push_back(marker);
  }
}

// Removes the entries after the last marker and one count of the marker: with a count of 2, one
// stays for the outer level. Without a marker the list is emptied.
void TreeBuilder::clearFormattingToMarker() {
  while (!formatting_.empty()) {
    FormattingEntry& entry = formatting_.back();
    steps_.add();
    if (entry.node == kNoNode) {
      if (--entry.markers == 0) formatting_.pop_back();
      return;
    }
    formatting_.pop_back();
  }
}

// Foster parenting: into the last template, if it is over the last table;
// else before the last table, or into the element under it when it has no
// parent.
TreeBuilder::Place TreeBuilder::appropriatePlace(NodeId target) const {
  if (target == kNoNode) target = current();
  const Node& t = doc_[target];
  // Fostering applies only where the target is itself part of a table's structure; inside a cell,
  // content goes in as usual.
  if (fosterParenting_ && t.ns == Namespace::html &&
      (t.name == Name::table || t.name == Name::tbody || t.name == Name::tfoot || t.name == Name::thead || t.name == Name::tr)) {
    const Slot lastTemplate = open_.topmostHtml(Name::template_);
    const Slot lastTable = open_.topmostHtml(Name::table);
    if (rank(lastTemplate) > rank(lastTable)) return {open_.at(lastTemplate)};
    if (lastTable == kNoSlot) return {open_.front()};
    const NodeId table = open_.at(lastTable);
    // The table's parent in the tree is used, not the element under it on the stack, as the two
    // can differ.
    if (doc_[table].parent != kNoNode) return {doc_[table].parent, table};
    return {open_.at(open_.below(lastTable))};
  }
  return {target};
}

NodeId TreeBuilder::createElement(const Tag& tag, Namespace ns) {
  Node node;
  node.kind = NodeKind::element;
  node.ns = ns;
  node.name = tag.id;
  if (ns == Namespace::mathml && tag.id == Name::annotation_xml) {
    const std::string* encoding = tag.attribute("encoding");
    // The encoding can be tested here because the constructor puts it among the attributes kept,
    // whatever the sink asks for.
    node.htmlAnnotation =
        encoding != nullptr && (asciiLowered(*encoding) == "text/html" || asciiLowered(*encoding) == "application/xhtml+xml");
  }
  // The written name is stored only for an element without an id of its own; for the others the id
  // is enough. The sink hears of the element before it is in the tree.
  const NodeId element = doc_.create(node, tag.id == Name::other ? std::string_view(tag.name) : std::string_view());
  sink_.created(element, tag);
  return element;
}

NodeId TreeBuilder::insertElement(const Tag& tag, Namespace ns) {
  const NodeId element = createElement(tag, ns);
  // The place has to be found before the push, or the new element would itself be the current one
  // and its own parent.
  const Place place = appropriatePlace();
  doc_.insert(element, place.parent, place.before);
  open_.push_back(element);
  return element;
}

NodeId TreeBuilder::insertElement(Name name) {
  Tag tag;
  tag.name = textOf(name);
  tag.id = name;
  return insertElement(tag);
}

void TreeBuilder::insertCharacters(std::string_view text) {
  const Place place = appropriatePlace();
  // Text directly under the document root is dropped.
  if (place.parent == Document::kRoot) return;
  // The sink may take the text itself, and then no node is made. It is asked only when the text
  // goes at the parent's end, not when it is fostered before a table.
  if (place.before == kNoNode && sink_.readsText(place.parent, text)) return;
  // Text that follows text joins it: "ab" and then "c" make one node. For fostered text, the
  // neighbour is the node just before the table.
  const NodeId previous = place.before == kNoNode ? doc_.lastChild(place.parent) : doc_.previousSibling(place.before);
  if (previous != kNoNode && doc_[previous].kind == NodeKind::text) {
    doc_.appendText(previous, text);
    return;
  }
  Node node;
  node.kind = NodeKind::text;
  const NodeId id = doc_.create(node, text);
  doc_.insert(id, place.parent, place.before);
}

void TreeBuilder::insertRootElement() {
  Tag tag;
  tag.name = "html";
  tag.id = Name::html;
  const NodeId html = createElement(tag, Namespace::html);
  // Goes straight under the root, since appropriatePlace() needs an open element and the stack is
  // still empty.
  doc_.insert(html, Document::kRoot);
  open_.push_back(html);
}

NodeId TreeBuilder::copyOf(NodeId element) {
  const NodeId copy = doc_.createCopy(element);
  sink_.copied(copy, element);
  return copy;
}

// With a parent the comment goes at its end; without one it goes where an element would. A sink
// that keeps no comments saves making the node.
void TreeBuilder::insertComment(std::string_view data, NodeId parent) {
  if (!sink_.keepsComments()) return;
  Node node;
  node.kind = NodeKind::comment;
  const NodeId comment = doc_.create(node, data);
  if (parent != kNoNode) {
    doc_.insert(comment, parent);
    return;
  }
  const Place place = appropriatePlace();
  doc_.insert(comment, place.parent, place.before);
}

// Moves the whitespace at the front into the tree and leaves the rest in the token: from "  x" two
// spaces go in and "x" remains. True means that nothing is left to process.
bool TreeBuilder::insertedLeadingWhitespace(Token& token) {
  const std::size_t spaces = leadingWhitespace(token.text);
  if (spaces != 0) insertCharacters(token.text.substr(0, spaces));
  token.text.remove_prefix(spaces);
  return token.text.empty();
}

// The generic RCDATA and raw text element parsing algorithms.
void TreeBuilder::genericText(Tag& tag, ContentState state) {
  insertElement(tag);
  tokenizer_->switchTo(state);
  // Saved before mode_ is overwritten, since it is the mode to go back to after the element's
  // text.
  originalMode_ = mode_;
  mode_ = Mode::text;
}

// Needs an open td or th, or popUntil() would empty the stack. Clearing to the marker keeps a b
// left open in this cell from being reopened in the next one.
void TreeBuilder::closeCell() {
  generateImpliedEndTags();
  popUntil({Name::td, Name::th});
  clearFormattingToMarker();
  mode_ = Mode::inRow;
}

}  // namespace unmarkify::visible
