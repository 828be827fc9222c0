// The tag states: the tag name, the attributes with their quoted and
// unquoted values, and the self-closing flag. An attribute whose name the tag
// has already is read and dropped, as the standard drops it.
#include <algorithm>

#include "visible/byte_set.hpp"
#include "visible/tokenizer_states.hpp"

namespace unmarkify::visible {

// Fills tag_ from the input, one run or byte at a time, and emits it at '>' with state_ already
// back at data. startTag() empties everything a former tag left, startAttribute() adds an entry at
// the back, and endAttributeName() decides once the name is complete whether that entry stays or
// moves to discarded_. The value is then read either way, but kept only for an entry that stays.
// For an '&' in a value, returnState_ remembers the state to which characterReference() returns. A
// tag cut short by the end of the input is not emitted.
void Tokenizer::startTag(bool end) {
  tag_.name.clear();
  tag_.attributes.clear();
  tag_.selfClosing = false;
  tagIsEnd_ = end;
  discardingAttribute_ = false;
  attributeNames_.clear();
}

// The flag must be cleared here: left over from a dropped attribute, it would send the new name to
// discarded_.
void Tokenizer::startAttribute() {
  discardingAttribute_ = false;
  tag_.attributes.emplace_back();
}

// The reference points into the last attribute, so it is to be used before another one is added or
// taken away.
std::string& Tokenizer::attributeName() {
  return discardingAttribute_ ? discarded_.name : tag_.attributes.back().name;
}

// For a dropped attribute this is scratch space, emptied at each call, so that a long value full
// of references does not pile up.
std::string& Tokenizer::attributeValue() {
  if (!discardingAttribute_) return tag_.attributes.back().value;
  discarded_.value.clear();
  return discarded_.value;
}

void Tokenizer::appendToValue(std::string_view text) {
  if (!discardingAttribute_) tag_.attributes.back().value.append(text);
}

// Leaving the attribute name state: a name the tag has already makes the
// attribute one to drop, and so does a name the sink does not keep (whether
// it repeats another changes nothing that is kept).
void Tokenizer::endAttributeName() {
  // A dropped attribute has left the list, so the last entry is an earlier one, or there is none
  // to look at.
  if (discardingAttribute_) return;
  // The sink is asked first, so names it does not keep are neither compared nor put into the set
  // of names.
  if (!sink_.keepsAttribute(tag_.attributes.back().name) || repeatsAttribute()) {
    discarded_ = std::move(tag_.attributes.back());
    tag_.attributes.pop_back();
    discardingAttribute_ = true;
  }
}

// Whether the last attribute's name is that of an earlier one: looked for
// one by one among a few, in a set of the names among many.
bool Tokenizer::repeatsAttribute() {
  constexpr std::size_t kFewAttributes = 8;
  const std::size_t count = tag_.attributes.size();
  const std::string& name = tag_.attributes.back().name;
  if (count <= kFewAttributes) {
    for (std::size_t i = 0; i + 1 < count; ++i) {
      if (tag_.attributes[i].name == name) return true;
    }
    return false;
  }
  // The set is first filled when a ninth attribute comes: the eight before it go in here and the
  // ninth below. After that each call adds just its own name.
  if (attributeNames_.empty()) {
    for (std::size_t i = 0; i + 1 < count; ++i) attributeNames_.insert(tag_.attributes[i].name);
  }
  // Inserting fails for a name that is there already, which is the answer sought. A repeated name
  // leaves the set unchanged, so it still matches the attributes kept.
  return !attributeNames_.insert(name).second;
}

// While a reference is read, state_ is characterReference, so the place it came from is found in
// returnState_.
bool Tokenizer::inAttributeValue() const {
  return returnState_ == State::attributeValueDoubleQuoted || returnState_ == State::attributeValueSingleQuoted ||
         returnState_ == State::attributeValueUnquoted;
}

namespace {

// What ends a run of a tag's name, an attribute's name or an unquoted value
// (upper-case letters too, which the names lower).
constexpr ByteSet kNameStops{'\t', '\n', '\f', ' ', '/', '>', '\0', '=', 'A', 'B', 'C', 'D', 'E', 'F', 'G',
                             'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V',
                             'W', 'X', 'Y', 'Z'};
// Quotes, '=' and capitals are ordinary bytes of an unquoted value, so they do not end a run.
constexpr ByteSet kUnquotedStops{'\t', '\n', '\f', ' ', '&', '>', '\0'};
constexpr ByteSet kDoubleQuotedStops{'"', '&', '\0'};
constexpr ByteSet kSingleQuotedStops{'\'', '&', '\0'};

}  // namespace

void Tokenizer::tagStates() {
  switch (state_) {
    case State::tagName: {
      // Capitals are stops, so DIV takes three rounds through the last branch, each lowering one
      // letter. '=' is a stop for attribute names; in a tag name it takes the same branch and is
      // appended as it is.
      const std::size_t stop = kNameStops.next(input_, at_);
      tag_.name.append(input_.substr(at_, stop - at_));
      at_ = stop;
      const int c = consume();
      if (isTagSpace(c)) {
        state_ = State::beforeAttributeName;
      } else if (c == '/') {
        state_ = State::selfClosingStartTag;
      } else if (c == '>') {
        state_ = State::data;
        emitTag();
      } else if (c == 0) {
        tag_.name.append(kReplacement);
      } else if (c == kEof) {
        emitEndOfFile();
      } else {
        tag_.name.push_back(lowered(c));
      }
      return;
    }
    case State::beforeAttributeName: {
      const int c = consume();
      if (isTagSpace(c)) return;
      if (c == '/' || c == '>' || c == kEof) {
        // Given back, so that the ends of a tag are handled in one place, afterAttributeName.
        --at_;
        reconsumeIn(State::afterAttributeName);
      } else if (c == '=') {
        // An '=' where a name should begin is the name's first byte: "=b" becomes an attribute of
        // that name. It is added here because the attributeName state would take it for the end of
        // the name.
        startAttribute();
        attributeName().push_back('=');
        state_ = State::attributeName;
      } else {
        startAttribute();
        --at_;
        reconsumeIn(State::attributeName);
      }
      return;
    }
    case State::attributeName: {
      const std::size_t stop = kNameStops.next(input_, at_);
      attributeName().append(input_.substr(at_, stop - at_));
      at_ = stop;
      const int c = consume();
      if (isTagSpace(c) || c == '/' || c == '>' || c == kEof) {
        // Has to run before any byte of the value is read, since it settles where the value goes.
        endAttributeName();
        --at_;
        reconsumeIn(State::afterAttributeName);
      } else if (c == '=') {
        endAttributeName();
        state_ = State::beforeAttributeValue;
      } else if (c == 0) {
        attributeName().append(kReplacement);
      } else {
        attributeName().push_back(lowered(c));
      }
      return;
    }
    case State::afterAttributeName: {
      const int c = consume();
      if (isTagSpace(c)) return;
      if (c == '/') {
        state_ = State::selfClosingStartTag;
      } else if (c == '=') {
        // Reached with spaces before the '=', as in "a = b"; the name was ended when its first
        // space came.
        state_ = State::beforeAttributeValue;
      } else if (c == '>') {
        state_ = State::data;
        emitTag();
      } else if (c == kEof) {
        emitEndOfFile();
      } else {
        startAttribute();
        --at_;
        reconsumeIn(State::attributeName);
      }
      return;
    }
    case State::beforeAttributeValue: {
      const int c = consume();
      if (isTagSpace(c)) return;
      if (c == '"') {
        state_ = State::attributeValueDoubleQuoted;
      } else if (c == '\'') {
        state_ = State::attributeValueSingleQuoted;
      } else if (c == '>') {
        state_ = State::data;
        emitTag();
      } else {
        // The end of the input comes this way too, and the unquoted state then ends the file.
        --at_;
        reconsumeIn(State::attributeValueUnquoted);
      }
      return;
    }
    case State::attributeValueDoubleQuoted:
    case State::attributeValueSingleQuoted: {
      const char quote = state_ == State::attributeValueDoubleQuoted ? '"' : '\'';
      if (discardingAttribute_) {
        // Nothing of a dropped value is kept: its references and NULs need
        // no reading, and the closing quote is found at memchr's pace.
        at_ = std::min(input_.find(quote, at_), input_.size());
      } else {
        const std::size_t stop = (quote == '"' ? kDoubleQuotedStops : kSingleQuotedStops).next(input_, at_);
        appendToValue(input_.substr(at_, stop - at_));
        at_ = stop;
      }
      const int c = consume();
      if (c == quote) {
        state_ = State::afterAttributeValueQuoted;
      } else if (c == '&') {
        // Saved before state_ changes: characterReference() reads it to choose between the value
        // and the text, and to come back here for the rest of the value.
        returnState_ = state_;
        state_ = State::characterReference;
      } else if (c == 0) {
        appendToValue(kReplacement);
      } else {
        emitEndOfFile();
      }
      return;
    }
    case State::attributeValueUnquoted: {
      const std::size_t stop = kUnquotedStops.next(input_, at_);
      appendToValue(input_.substr(at_, stop - at_));
      at_ = stop;
      const int c = consume();
      if (isTagSpace(c)) {
        state_ = State::beforeAttributeName;
      } else if (c == '&') {
        returnState_ = state_;
        state_ = State::characterReference;
      } else if (c == '>') {
        state_ = State::data;
        emitTag();
      } else if (c == 0) {
        appendToValue(kReplacement);
      } else if (c == kEof) {
        emitEndOfFile();
      } else {
        const char byte = static_cast<char>(c);
        appendToValue(std::string_view(&byte, 1));
      }
      return;
    }
    case State::afterAttributeValueQuoted: {
      const int c = consume();
      if (isTagSpace(c)) {
        state_ = State::beforeAttributeName;
      } else if (c == '/') {
        state_ = State::selfClosingStartTag;
      } else if (c == '>') {
        state_ = State::data;
        emitTag();
      } else if (c == kEof) {
        emitEndOfFile();
      } else {
        // The space between attributes may be missing: after a="b"c the c is given back and starts
        // a new attribute.
        --at_;
        reconsumeIn(State::beforeAttributeName);
      }
      return;
    }
    case State::selfClosingStartTag: {
      const int c = consume();
      if (c == '>') {
        tag_.selfClosing = true;
        state_ = State::data;
        emitTag();
      } else if (c == kEof) {
        emitEndOfFile();
      } else {
        // A '/' not followed by '>' counts for nothing: the byte after it may start an attribute,
        // and selfClosing stays false.
        --at_;
        reconsumeIn(State::beforeAttributeName);
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace unmarkify::visible
