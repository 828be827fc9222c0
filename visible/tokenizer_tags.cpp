// The tag states: the tag name, the attributes with their quoted and
// unquoted values, and the self-closing flag. An attribute whose name the tag
// has already is read and dropped, as the standard drops it.
#include <algorithm>

#include "visible/byte_set.hpp"
#include "visible/tokenizer_states.hpp"

namespace visible {

void Tokenizer::startTag(bool end) {
  tag_.name.clear();
  tag_.attributes.clear();
  tag_.selfClosing = false;
  tag_.attributesHash = 0;
  tagIsEnd_ = end;
  discardingAttribute_ = false;
  attributeOpen_ = false;
  hashingAttributes_ = false;
  attributeNames_.clear();
  hashedAttributes_.clear();
}

void Tokenizer::startAttribute() {
  if (attributeOpen_) {
    finishAttribute();
  } else {
    // The tag's first attribute: its name is known.
    hashingAttributes_ = !tagIsEnd_ && sink_.comparesAttributes(tag_.name);
  }
  discardingAttribute_ = false;
  repeatedAttribute_ = false;
  attributeOpen_ = true;
  tag_.attributes.emplace_back();
}

namespace {

std::uint64_t fnv(std::string_view bytes, std::uint64_t hash = 14695981039346656037ULL) {
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

// An attribute's hash: its name, a NUL (which no name holds), its value,
// mixed so that a sum of them tells sets apart.
std::uint64_t attributeHash(const Attribute& attribute) {
  std::uint64_t hash = fnv(attribute.value, fnv(std::string_view("\0", 1), fnv(attribute.name)));
  hash = (hash ^ (hash >> 30)) * 0xBF58476D1CE4E5B9ULL;
  hash = (hash ^ (hash >> 27)) * 0x94D049BB133111EBULL;
  return hash ^ (hash >> 31);
}

}  // namespace

void Tokenizer::finishAttribute() {
  if (!attributeOpen_) return;
  attributeOpen_ = false;
  if (!hashingAttributes_) return;
  if (!discardingAttribute_) {
    tag_.attributesHash += attributeHash(tag_.attributes.back());
  } else if (!repeatedAttribute_) {
    hashedAttributes_.push_back({fnv(discarded_.name), attributeHash(discarded_)});
  }
}

void Tokenizer::hashDroppedAttributes() {
  if (hashedAttributes_.empty()) return;
  std::stable_sort(hashedAttributes_.begin(), hashedAttributes_.end(),
                   [](const HashedAttribute& a, const HashedAttribute& b) { return a.name < b.name; });
  count(hashedAttributes_.size());
  for (std::size_t i = 0; i < hashedAttributes_.size(); ++i) {
    if (i == 0 || hashedAttributes_[i].name != hashedAttributes_[i - 1].name) {
      tag_.attributesHash += hashedAttributes_[i].attribute;
    }
  }
}

std::string& Tokenizer::attributeName() {
  return discardingAttribute_ ? discarded_.name : tag_.attributes.back().name;
}

std::string& Tokenizer::attributeValue() {
  if (!discardingAttribute_) return tag_.attributes.back().value;
  if (!hashingAttributes_) discarded_.value.clear();
  return discarded_.value;
}

void Tokenizer::appendToValue(std::string_view text) {
  if (!discardingAttribute_) {
    tag_.attributes.back().value.append(text);
  } else if (hashingAttributes_) {
    discarded_.value.append(text);
  }
}

// Leaving the attribute name state: a name the tag has already makes the
// attribute one to drop, and so does a name the sink does not keep (whether
// it repeats another changes nothing that is kept).
void Tokenizer::endAttributeName() {
  if (discardingAttribute_) return;
  const bool kept = sink_.keepsAttribute(tag_.attributes.back().name);
  if (!kept || repeatsAttribute()) {
    discarded_ = std::move(tag_.attributes.back());
    tag_.attributes.pop_back();
    discardingAttribute_ = true;
    repeatedAttribute_ = kept;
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
  if (attributeNames_.empty()) {
    for (std::size_t i = 0; i + 1 < count; ++i) attributeNames_.insert(tag_.attributes[i].name);
  }
  return !attributeNames_.insert(name).second;
}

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
constexpr ByteSet kUnquotedStops{'\t', '\n', '\f', ' ', '&', '>', '\0'};
constexpr ByteSet kDoubleQuotedStops{'"', '&', '\0'};
constexpr ByteSet kSingleQuotedStops{'\'', '&', '\0'};

}  // namespace

void Tokenizer::tagStates() {
  switch (state_) {
    case State::tagName: {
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
        --at_;
        reconsumeIn(State::afterAttributeName);
      } else if (c == '=') {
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
        --at_;
        reconsumeIn(State::attributeValueUnquoted);
      }
      return;
    }
    case State::attributeValueDoubleQuoted:
    case State::attributeValueSingleQuoted: {
      const char quote = state_ == State::attributeValueDoubleQuoted ? '"' : '\'';
      if (discardingAttribute_ && !hashingAttributes_) {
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
        --at_;
        reconsumeIn(State::beforeAttributeName);
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace visible
