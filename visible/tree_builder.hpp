// The HTML standard's tree construction: the tokens of a page become the
// document tree as a browser builds it, with scripting off. Implied end tags,
// misnested formatting (the adoption agency), text foster-parented out of
// tables, the head and body rules, select, template and foreign content
// (SVG, MathML) follow the standard's insertion modes, named as it names
// them.
//
// No token looks through the whole stack of open elements or the whole list
// of active formatting elements: the stack answers its questions in
// log2(depth) steps (open_elements.hpp), the list holds at most
// kMostFormattingEntries entries after its last marker, pops and the
// adoption agency's removals are paid for by the pushes before them, and
// the pending table text is read once. The steps are counted (steps.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "visible/document.hpp"
#include "visible/open_elements.hpp"
#include "visible/steps.hpp"
#include "visible/tokenizer.hpp"
#include "visible/tree_sink.hpp"

namespace unmarkify::visible {

class TreeBuilder final : public TokenSink {
 public:
  // The sink receives the tree as it grows; what it has retired is
  // released.
  TreeBuilder(Document& document, TreeSink& sink, Steps& steps);

  void attach(Tokenizer& tokenizer) { tokenizer_ = &tokenizer; }

  // The HTML standard's fragment parsing algorithm (scripting off), for a
  // context element of that local name and namespace: called after attach
  // and before the tokenizer runs. The fragment is the children of the html
  // element at the root.
  void startFragment(std::string_view context, Namespace ns);

  void characters(std::string_view text) override;
  void startTag(Tag& tag) override;
  void endTag(Tag& tag) override;
  void comment(std::string_view data) override;
  void doctype(const Doctype& doctype) override;
  void endOfFile() override;
  bool inForeignContent() const override;
  // The sink's attributes, and those the tree construction reads itself.
  bool keepsAttribute(std::string_view name) const override;
  bool keepsComments() const override { return sink_.keepsComments(); }

 private:
  enum class Mode {
    initial,
    beforeHtml,
    beforeHead,
    inHead,
    inHeadNoscript,
    afterHead,
    inBody,
    text,
    inTable,
    inTableText,
    inCaption,
    inColumnGroup,
    inTableBody,
    inRow,
    inCell,
    inSelect,
    inSelectInTable,
    inTemplate,
    afterBody,
    inFrameset,
    afterFrameset,
    afterAfterBody,
    afterAfterFrameset,
  };
  enum class Kind { characters, startTag, endTag, comment, doctype, endOfFile };
  struct Token {
    Kind kind;
    std::string_view text;  // characters, comment
    Tag* tag = nullptr;     // startTag, endTag
  };
  enum class Scope { normal, listItem, button, table, select };

  void dispatch(Token& token);
  // Lets the sink read what the token made final, and releases what it
  // retired once that is many nodes.
  void afterToken();
  // A start or end tag's name; empty for any other token.
  static Name tagName(const Token& token) { return token.tag != nullptr ? token.tag->id : Name::other; }
  void process(Mode mode, Token& token);
  void inForeign(Token& token);
  void breakOutOfForeignContent(Token& token);

  // One function per insertion mode.
  void initial(Token& token);
  void beforeHtml(Token& token);
  void beforeHead(Token& token);
  void inHead(Token& token);
  void inHeadNoscript(Token& token);
  void afterHead(Token& token);
  void inBody(Token& token);
  void text(Token& token);
  void inTable(Token& token);
  void inTableText(Token& token);
  void inCaption(Token& token);
  void inColumnGroup(Token& token);
  void inTableBody(Token& token);
  void inRow(Token& token);
  void inCell(Token& token);
  void inSelect(Token& token);
  void inSelectInTable(Token& token);
  void inTemplate(Token& token);
  void afterBody(Token& token);
  void inFrameset(Token& token);
  void afterFrameset(Token& token);
  void afterAfterBody(Token& token);
  void afterAfterFrameset(Token& token);

  // The in body rules for an end tag of another name ("any other end tag").
  void anyOtherEndTag(const Tag& tag);
  bool adoptionAgency(Name name);

  // The stack of open elements and the list of active formatting elements.
  NodeId current() const { return open_.empty() ? kNoNode : open_.back(); }
  // The context element stands for the html element at the root of a
  // fragment.
  NodeId adjustedCurrent() const { return context_ != kNoNode && open_.size() == 1 ? context_ : current(); }
  bool currentIs(Name name) const { return current() != kNoNode && doc_.isHtml(current(), name); }
  bool inScope(Name name, Scope scope = Scope::normal) const;
  bool inScope(std::initializer_list<Name> names, Scope scope = Scope::normal) const;
  // The slot where `scope` ends: its topmost boundary.
  Slot scopeEnd(Scope scope) const;
  // The topmost HTML element of one of the names.
  Slot topmostOf(std::initializer_list<Name> names) const;
  bool onStack(NodeId node) const;
  bool onStack(Name name) const;
  // The element above the html element (the head, body or frameset);
  // kNoNode for none.
  NodeId second() const;
  void popUntil(Name name);  // through the element of that name
  void popUntil(std::initializer_list<Name> names);
  void popThrough(NodeId node);
  // Name::other for none excepted.
  void generateImpliedEndTags(Name except = Name::other);
  void generateAllImpliedEndTagsThoroughly();
  void closePElement();
  void clearStackBackTo(std::initializer_list<Name> names);
  void resetInsertionMode();
  void pushFormatting(NodeId node, const Tag& tag);
  void reconstructFormatting();
  void insertMarker();
  void clearFormattingToMarker();
  std::size_t formattingIndex(NodeId node) const;
  // The last entry after the last marker that is an HTML element of that
  // name; formatting_.size() for none.
  std::size_t lastFormattingEntry(Name name) const;

  // Insertion.
  struct Place {
    NodeId parent;
    NodeId before = kNoNode;
  };
  Place appropriatePlace(NodeId target = kNoNode) const;
  NodeId createElement(const Tag& tag, Namespace ns);
  // An html element with no attributes, the document's, on the stack.
  void insertRootElement();
  // A copy of a formatting element, as the list of active formatting
  // elements reopens it and the adoption agency moves it.
  NodeId copyOf(NodeId element);
  NodeId insertElement(const Tag& tag, Namespace ns = Namespace::html);
  NodeId insertElement(Name name);
  void insertCharacters(std::string_view text);
  // A comment, where the sink keeps comments: at the appropriate place, or
  // as the last child of `parent`.
  void insertComment(std::string_view data, NodeId parent = kNoNode);
  void genericText(Tag& tag, ContentState state);
  // Inserts the whitespace that begins a character token and takes it off
  // the token; true when nothing is left of it.
  bool insertedLeadingWhitespace(Token& token);
  void closeCell();

  Document& doc_;
  TreeSink& sink_;
  Steps& steps_;
  // The attributes kept: the sink's and those the tree construction reads;
  // and, by a name's length (below 16), a bit for the first and for the
  // last byte of each (their low five bits), so that most names are turned
  // down at a glance.
  std::vector<std::string_view> attributesKept_;
  std::array<std::uint32_t, 16> keptFirstBytes_{};
  std::array<std::uint32_t, 16> keptLastBytes_{};
  bool keepsEveryAttribute_;
  Tokenizer* tokenizer_ = nullptr;
  Mode mode_ = Mode::initial;
  Mode originalMode_ = Mode::initial;
  std::vector<Mode> templateModes_;
  OpenElements open_{doc_, steps_};
  // The list of active formatting elements; kNoNode stands for a marker.
  // After its last marker it holds at most kMostFormattingEntries entries,
  // the earliest going first as with the standard's limit of three alike
  // entries. The standard sets no such bound: without one, a page of many
  // different formatting tags left open would have every character token
  // copy all of them.
  static constexpr std::size_t kMostFormattingEntries = 16;
  // Markers in a row are one entry that counts them, so that a page of a
  // million nested cells holds one entry for them, not a million.
  struct FormattingEntry {
    NodeId node;                   // kNoNode for markers
    std::uint32_t tagAt = 0;       // an element's start tag's text in the input
    std::uint32_t tagSize = 0;
    std::uint32_t attributes = 0;  // the hash of that tag's attributes; 0 until worked out
    std::uint32_t markers = 0;     // how many markers the entry stands for
  };
  std::vector<FormattingEntry> formatting_;
  // The entry's attributes hash, worked out the first time it is asked for:
  // only where three entries of one name stand after the last marker.
  std::uint32_t attributesOf(FormattingEntry& entry);
  NodeId head_ = kNoNode;
  NodeId context_ = kNoNode;  // a fragment's context element, out of the tree
  NodeId form_ = kNoNode;
  bool framesetOk_ = true;
  bool fosterParenting_ = false;
  bool quirks_ = false;
  bool skipNextNewline_ = false;  // after <pre>, <listing>, <textarea>
  std::string pendingTableText_;
  bool pendingTableTextHasNonSpace_ = false;
};

}  // namespace unmarkify::visible
