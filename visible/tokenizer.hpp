// The HTML standard's tokenizer over a page in UTF-8: tags with their
// attributes, comments, DOCTYPEs and character tokens, read state by state as
// the standard writes them (one file per group of states). The input is the
// preprocessed input stream: no CR (see preprocessNewlines). Every byte
// sequence has a result; parse errors are not reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "visible/element_names.hpp"
#include "visible/steps.hpp"

namespace unmarkify::visible {

struct Attribute {
  std::string name;   // lower-cased ASCII
  std::string value;  // character references decoded
};

// A start or end tag token. An end tag's attributes and self-closing flag
// are kept as read but mean nothing.
struct Tag {
  std::string name;  // lower-cased ASCII
  Name id = Name::other;  // the name as a number, once the tree construction has looked it up
  std::vector<Attribute> attributes;
  bool selfClosing = false;
  // A start tag's text in the input, from its "<" to its ">".
  std::string_view source;

  // The value of the attribute of that (lower-case) name, or nothing.
  const std::string* attribute(std::string_view attributeName) const;
};

struct Doctype {
  std::optional<std::string> name;
  std::optional<std::string> publicIdentifier;
  std::optional<std::string> systemIdentifier;
  bool forceQuirks = false;
};

// What the tokenizer hands its tokens to. A run of character tokens may
// come in pieces (where a reference or a NUL falls, and every 64 KiB), never
// empty; a NUL in the data state is passed on as it is.
class TokenSink {
 public:
  virtual void characters(std::string_view text) = 0;
  virtual void startTag(Tag& tag) = 0;
  virtual void endTag(Tag& tag) = 0;
  virtual void comment(std::string_view data) = 0;
  virtual void doctype(const Doctype& doctype) = 0;
  virtual void endOfFile() = 0;
  // Whether the adjusted current node is an element outside the HTML
  // namespace: only there does "<![CDATA[" open a CDATA section.
  virtual bool inForeignContent() const = 0;
  // Whether tags are to carry the attributes of that (lower-case) name; the
  // others are read and dropped, so that a tag of a million attributes costs
  // nothing to hold. All of them by default.
  virtual bool keepsAttribute(std::string_view) const { return true; }
  // Whether comments are to carry their text; an empty comment is handed
  // over otherwise, so that a comment that never closes costs nothing.
  virtual bool keepsComments() const { return true; }

 protected:
  ~TokenSink() = default;
};

// The states that the tree construction switches the tokenizer to.
enum class ContentState {
  data,
  rcdata,      // title, textarea
  rawtext,     // style, xmp, iframe, noembed, noframes
  scriptData,  // script
  plaintext,   // plaintext
  cdataSection,
};

class Tokenizer {
 public:
  // With `steps`, it counts a step for each token and each character
  // reference, whose look-ahead is bounded (its states read each byte once).
  Tokenizer(std::string_view input, TokenSink& sink, Steps* steps = nullptr);

  // Switches the state; called by the sink from startTag, before the next
  // byte is read.
  void switchTo(ContentState state);

  // The tag name of the last start tag emitted, as if one had been: what an
  // appropriate end tag is matched with.
  void setLastStartTag(std::string_view name) { lastStartTag_ = name; }

  // Reads the whole input, handing every token to the sink, endOfFile last.
  void run();

  std::string_view input() const { return input_; }

 private:
  enum class State : std::uint8_t;
  enum class Family : std::uint8_t;
  static constexpr int kEof = -1;

  int current() const { return at_ < input_.size() ? static_cast<unsigned char>(input_[at_]) : kEof; }
  int consume() { return at_ < input_.size() ? static_cast<unsigned char>(input_[at_++]) : (at_++, kEof); }
  void reconsumeIn(State state);

  // Emission. Characters gathered in the buffer are handed over in pieces
  // of at most kCharacterPiece bytes, so that a run as long as the page (a
  // script or a text that never ends, joined to references) is not held
  // twice.
  static constexpr std::size_t kCharacterPiece = 64 * 1024;
  void emit(char c) {
    text_.push_back(c);
    if (text_.size() >= kCharacterPiece) flushCharacters();
  }
  void emit(std::string_view text);
  // A run of the input as it stands: handed over without a copy when no
  // characters wait before it.
  void emitRun(std::string_view run);
  void emitReplacement();  // U+FFFD
  void flushCharacters();
  void emitTag();
  void emitComment();
  void emitDoctype();
  void emitEndOfFile();

  // Tags and attributes.
  void startTag(bool end);
  void startAttribute();
  void endAttributeName();
  bool repeatsAttribute();
  std::string& attributeName();
  // The value being read; for an attribute the sink does not keep, an empty
  // string that nothing reads, so that it holds at most a few bytes.
  std::string& attributeValue();
  void appendToValue(std::string_view text);
  // Comment text, kept only for a sink that reads it.
  void appendToComment(std::string_view text) {
    if (keepsComments_) comment_.append(text);
  }
  bool appropriateEndTag() const { return tagIsEnd_ && !lastStartTag_.empty() && tag_.name == lastStartTag_; }
  bool inAttributeValue() const;

  // One step of each group of states (one file each).
  void dataStates();
  void scriptStates();
  void tagStates();
  void commentStates();
  void doctypeStates();
  void characterReference();
  void markupDeclarationOpen();
  void cdataStates();
  // The end tag name states of RCDATA, RAWTEXT and script data, which
  // differ only in the state they fall back to.
  void textEndTagName(State fallback);

  void count(std::uint64_t steps) {
    if (steps_ != nullptr) steps_->add(steps);
  }

  std::string_view input_;
  TokenSink& sink_;
  Steps* steps_;
  std::size_t at_ = 0;
  State state_;
  State returnState_;
  bool done_ = false;

  std::string text_;  // characters not yet handed over
  Tag tag_;
  bool tagIsEnd_ = false;
  bool discardingAttribute_ = false;
  std::size_t tagStart_ = 0;  // where the tag's "<" is
  // The names of a tag's attributes once it has many, so that finding a
  // duplicate costs one look-up however many there are.
  std::unordered_set<std::string> attributeNames_;
  Attribute discarded_;
  std::string comment_;
  bool keepsComments_;
  Doctype doctype_;
  std::string temporaryBuffer_;
  std::string lastStartTag_;
};

}  // namespace unmarkify::visible
