// The tokenizer's loop, its tokens, and the states of plain text: data,
// RCDATA, RAWTEXT and PLAINTEXT with their less-than sign and end tag states,
// the tag open states, the markup declaration open state and CDATA sections.
#include <cstring>

#include "visible/byte_set.hpp"
#include "visible/tokenizer_states.hpp"

namespace unmarkify::visible {

// The first attribute of that name wins. The pointer leads into this tag, so it holds only until
// the attributes change, and null (no such attribute) differs from a pointer to an empty value.
const std::string* Tag::attribute(std::string_view attributeName) const {
  for (const Attribute& a : attributes) {
    if (a.name == attributeName) return &a.value;
  }
  return nullptr;
}

Tokenizer::Tokenizer(std::string_view input, TokenSink& sink, Steps* steps)
    : input_(input), sink_(sink), steps_(steps), state_(State::data), returnState_(State::data),
      keepsComments_(sink.keepsComments()) {}

// Text that already waits in the buffer must reach the sink first, so the run then joins it there;
// otherwise the sink gets a view of the input itself, not cut at kCharacterPiece. An empty run
// makes no token.
void Tokenizer::emitRun(std::string_view run) {
  if (!text_.empty()) return emit(run);
  if (!run.empty()) {
    count(1);
    sink_.characters(run);
  }
}

// Fills the buffer up, hands it over and goes on with the rest: with 65530 bytes waiting and 10
// coming, 6 complete a piece of 65536 and 4 stay behind. A buffer that this fills exactly is kept
// until more comes or a flush.
void Tokenizer::emit(std::string_view text) {
  while (text_.size() + text.size() > kCharacterPiece) {
    const std::size_t room = kCharacterPiece - std::min(text_.size(), kCharacterPiece);
    text_.append(text.substr(0, room));
    text.remove_prefix(room);
    flushCharacters();
  }
  text_.append(text);
}

void Tokenizer::switchTo(ContentState state) {
  switch (state) {
    case ContentState::data: state_ = State::data; break;
    case ContentState::rcdata: state_ = State::rcdata; break;
    case ContentState::rawtext: state_ = State::rawtext; break;
    case ContentState::scriptData: state_ = State::scriptData; break;
    case ContentState::plaintext: state_ = State::plaintext; break;
    case ContentState::cdataSection: state_ = State::cdataSection; break;
  }
}

// Moves nothing: a caller that read the byte with consume() steps at_ back first, one that only
// looked with current() does not.
void Tokenizer::reconsumeIn(State state) { state_ = state; }

void Tokenizer::emitReplacement() { emit(kReplacement); }

void Tokenizer::flushCharacters() {
  if (text_.empty()) return;
  count(1);
  sink_.characters(text_);
  text_.clear();
}

void Tokenizer::emitTag() {
  flushCharacters();
  count(1);
  if (discardingAttribute_) discardingAttribute_ = false;
  if (tagIsEnd_) {
    sink_.endTag(tag_);
  } else {
    // consume() moves at_ on even at the end of the input, so the tag's end is bounded by the
    // input's size.
    tag_.source = input_.substr(tagStart_, std::min(at_, input_.size()) - tagStart_);
    lastStartTag_ = tag_.name;
    sink_.startTag(tag_);
  }
}

void Tokenizer::emitComment() {
  flushCharacters();
  sink_.comment(comment_);
}

void Tokenizer::emitDoctype() {
  flushCharacters();
  sink_.doctype(doctype_);
}

void Tokenizer::emitEndOfFile() {
  flushCharacters();
  sink_.endOfFile();
  done_ = true;
}

void Tokenizer::run() {
  // Each state's family, in the states' order.
  static constexpr Family kFamilyOf[] = {
#define UNMARKIFY_STATE(state, family) Family::family,
      UNMARKIFY_TOKENIZER_STATES(UNMARKIFY_STATE)
#undef UNMARKIFY_STATE
  };
  // One step a turn: the state is looked up afresh each time, as the step or a sink's switchTo may
  // have changed it. Only emitEndOfFile ends the loop.
  while (!done_) {
    switch (kFamilyOf[static_cast<std::size_t>(state_)]) {
      case Family::dataStates: dataStates(); break;
      case Family::scriptStates: scriptStates(); break;
      case Family::tagStates: tagStates(); break;
      case Family::commentStates: commentStates(); break;
      case Family::markupDeclarationOpen: markupDeclarationOpen(); break;
      case Family::doctypeStates: doctypeStates(); break;
      case Family::cdataStates: cdataStates(); break;
      case Family::characterReference: characterReference(); break;
    }
  }
}

namespace {

// What the text states stop at.
constexpr ByteSet kDataStops{'<', '&', '\0'};
constexpr ByteSet kRawtextStops{'<', '\0'};
// "<" is no stop here, so nothing but the end of the input ends plaintext.
constexpr ByteSet kPlaintextStops{'\0'};

}  // namespace

void Tokenizer::dataStates() {
  switch (state_) {
    case State::data:
    case State::rcdata: {
      // Runs of ordinary bytes are handed over whole.
      const std::size_t stop = kDataStops.next(input_, at_);
      emitRun(input_.substr(at_, stop - at_));
      at_ = stop;
      const int c = consume();
      if (c == '&') {
        returnState_ = state_;
        state_ = State::characterReference;
      } else if (c == '<') {
        state_ = state_ == State::data ? State::tagOpen : State::rcdataLessThanSign;
      } else if (c == 0) {
        // Data passes a NUL on for the sink to deal with; RCDATA turns it into U+FFFD.
        if (state_ == State::data) {
          emit('\0');
        } else {
          emitReplacement();
        }
      } else {
        // Every stop byte has its branch above, so this is the end of the input; a byte added to
        // kDataStops would need a branch too.
        emitEndOfFile();
      }
      return;
    }
    case State::rawtext:
    case State::plaintext: {
      const std::size_t stop = (state_ == State::rawtext ? kRawtextStops : kPlaintextStops).next(input_, at_);
      emitRun(input_.substr(at_, stop - at_));
      at_ = stop;
      const int c = consume();
      if (c == '<') {
        state_ = State::rawtextLessThanSign;
      } else if (c == 0) {
        emitReplacement();
      } else {
        emitEndOfFile();
      }
      return;
    }
    case State::tagOpen: {
      const int c = consume();
      if (c == '!') {
        state_ = State::markupDeclarationOpen;
      } else if (c == '/') {
        state_ = State::endTagOpen;
      } else if (isAsciiAlpha(c)) {
        startTag(false);
        // at_ is past the "<" and the first letter: for "<p" at offset 10 it is 12, so the tag
        // starts at 10. This must come before the step back that lets the tag name state read the
        // letter again.
        tagStart_ = at_ - 2;
        --at_;
        reconsumeIn(State::tagName);
      } else if (c == '?') {
        comment_.clear();
        --at_;
        reconsumeIn(State::bogusComment);
      } else if (c == kEof) {
        emit('<');
        emitEndOfFile();
      } else {
        // No tag after all: in "1 <2" the "<" is text and the "2" is read again as data.
        emit('<');
        --at_;
        reconsumeIn(State::data);
      }
      return;
    }
    case State::endTagOpen: {
      const int c = consume();
      if (isAsciiAlpha(c)) {
        startTag(true);
        --at_;
        reconsumeIn(State::tagName);
      } else if (c == '>') {
        state_ = State::data;
      } else if (c == kEof) {
        emit("</");
        emitEndOfFile();
      } else {
        comment_.clear();
        --at_;
        reconsumeIn(State::bogusComment);
      }
      return;
    }
    case State::rcdataLessThanSign:
    case State::rawtextLessThanSign: {
      const bool rcdata = state_ == State::rcdataLessThanSign;
      if (current() == '/') {
        ++at_;
        temporaryBuffer_.clear();
        state_ = rcdata ? State::rcdataEndTagOpen : State::rawtextEndTagOpen;
      } else {
        emit('<');
        reconsumeIn(rcdata ? State::rcdata : State::rawtext);
      }
      return;
    }
    case State::rcdataEndTagOpen:
    case State::rawtextEndTagOpen: {
      const bool rcdata = state_ == State::rcdataEndTagOpen;
      if (isAsciiAlpha(current())) {
        startTag(true);
        reconsumeIn(rcdata ? State::rcdataEndTagName : State::rawtextEndTagName);
      } else {
        emit("</");
        reconsumeIn(rcdata ? State::rcdata : State::rawtext);
      }
      return;
    }
    case State::rcdataEndTagName:
      textEndTagName(State::rcdata);
      return;
    case State::rawtextEndTagName:
      textEndTagName(State::rawtext);
      return;
    default:
      return;
  }
}

// Until the name is complete it may still be plain text, so its letters go both to the tag,
// lowered for the comparison, and to the buffer, as written. In a title, "</B>" does not match the
// last start tag and falls to the last branch: "</" and "B" become text, and ">" is read again in
// the fallback state. The end of the input takes that branch too, so a cut-off end tag is kept as
// text.
void Tokenizer::textEndTagName(State fallback) {
  const int c = current();
  if (isTagSpace(c) && appropriateEndTag()) {
    ++at_;
    state_ = State::beforeAttributeName;
  } else if (c == '/' && appropriateEndTag()) {
    ++at_;
    state_ = State::selfClosingStartTag;
  } else if (c == '>' && appropriateEndTag()) {
    ++at_;
    // Set before the tag goes out, so that a switchTo from the sink is not overwritten.
    state_ = State::data;
    emitTag();
  } else if (isAsciiAlpha(c)) {
    ++at_;
    tag_.name.push_back(lowered(c));
    temporaryBuffer_.push_back(static_cast<char>(c));
  } else {
    emit("</");
    emit(temporaryBuffer_);
    reconsumeIn(fallback);
  }
}

void Tokenizer::markupDeclarationOpen() {
  const std::string_view rest = input_.substr(at_);
  if (rest.starts_with("--")) {
    at_ += 2;
    comment_.clear();
    state_ = State::commentStart;
  } else if (startsCaseless(rest, "doctype")) {
    at_ += 7;
    state_ = State::doctype;
  } else if (rest.starts_with("[CDATA[")) {
    at_ += 7;
    if (sink_.inForeignContent()) {
      state_ = State::cdataSection;
    } else {
      // Outside foreign content the marker itself begins the comment: "<![CDATA[x]]>" gives
      // "[CDATA[x]]".
      comment_ = "[CDATA[";
      state_ = State::bogusComment;
    }
  } else {
    // Nothing is consumed, so whatever follows "<!" is the comment's text.
    comment_.clear();
    state_ = State::bogusComment;
  }
}

void Tokenizer::cdataStates() {
  switch (state_) {
    case State::cdataSection: {
      const std::size_t stop = std::min(input_.find(']', at_), input_.size());
      emitRun(input_.substr(at_, stop - at_));
      at_ = stop;
      const int c = consume();
      if (c == ']') {
        state_ = State::cdataSectionBracket;
      } else {
        emitEndOfFile();
      }
      return;
    }
    case State::cdataSectionBracket:
      if (current() == ']') {
        ++at_;
        state_ = State::cdataSectionEnd;
      } else {
        // The "]" was consumed but held back until the next byte was known; it proves to be text,
        // so it is paid out here.
        emit(']');
        reconsumeIn(State::cdataSection);
      }
      return;
    case State::cdataSectionEnd: {
      const int c = current();
      if (c == ']') {
        ++at_;
        // With "]]" held back, a third "]" lets one go as text while two stay held: "a]]]>" gives
        // "a]".
        emit(']');
      } else if (c == '>') {
        ++at_;
        state_ = State::data;
      } else {
        emit("]]");
        reconsumeIn(State::cdataSection);
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace unmarkify::visible
