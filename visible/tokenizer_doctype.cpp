// The DOCTYPE states: the name, the PUBLIC and SYSTEM identifiers, and the
// force-quirks flag of a DOCTYPE that is cut short or malformed.
#include "visible/tokenizer_states.hpp"

namespace unmarkify::visible {

// Takes one byte per call and, by state_, adds it to doctype_, skips it or moves on to another
// state. The token grows in doctype_ across calls, so the doctype state must run first to empty
// it, and an identifier must be emplaced before the quoted states append to it. A '>' puts state_
// back to data before emitDoctype() hands the token on, while the end of the input emits the token
// and then the end of file.
void Tokenizer::doctypeStates() {
  const int c = consume();
  // A DOCTYPE cut short by the end of the input is emitted in quirks mode.
  if (c == kEof && state_ != State::doctype && state_ != State::beforeDoctypeName) {
    // In bogusDoctype the flag was settled on the way in: junk after a complete system identifier
    // left it as it was, and junk at an earlier place has set it already.
    if (state_ != State::bogusDoctype) doctype_.forceQuirks = true;
    emitDoctype();
    emitEndOfFile();
    return;
  }
  // consume() has moved past the byte, so at_ steps back for bogusDoctype to read it again.
  // Callers have dealt with '>' before they come here.
  const auto toBogus = [&](bool quirks) {
    if (quirks) doctype_.forceQuirks = true;
    --at_;
    reconsumeIn(State::bogusDoctype);
  };
  const auto closeWithQuirks = [&] {
    doctype_.forceQuirks = true;
    state_ = State::data;
    emitDoctype();
  };
  switch (state_) {
    case State::doctype:
      doctype_ = Doctype();
      if (c == kEof) {
        doctype_.forceQuirks = true;
        emitDoctype();
        emitEndOfFile();
        return;
      }
      // The space after the keyword may be missing: in DOCTYPEhtml the h is given back and becomes
      // the first letter of the name.
      if (!isTagSpace(c)) --at_;
      state_ = State::beforeDoctypeName;
      return;
    case State::beforeDoctypeName:
      if (isTagSpace(c)) return;
      if (c == '>') {
        closeWithQuirks();
      } else if (c == kEof) {
        doctype_.forceQuirks = true;
        emitDoctype();
        emitEndOfFile();
      } else {
        // From here on the name is present, and doctypeName may append to it. A DOCTYPE that
        // closes before this point has no name at all.
        doctype_.name.emplace();
        if (c == 0) {
          doctype_.name->append(kReplacement);
        } else {
          doctype_.name->push_back(lowered(c));
        }
        state_ = State::doctypeName;
      }
      return;
    case State::doctypeName:
      if (isTagSpace(c)) {
        state_ = State::afterDoctypeName;
      } else if (c == '>') {
        state_ = State::data;
        emitDoctype();
      } else if (c == 0) {
        doctype_.name->append(kReplacement);
      } else {
        doctype_.name->push_back(lowered(c));
      }
      return;
    case State::afterDoctypeName:
      if (isTagSpace(c)) return;
      if (c == '>') {
        state_ = State::data;
        emitDoctype();
      } else if (startsCaseless(input_.substr(at_ - 1), "public")) {
        // The first letter is consumed already, so five more bytes finish the word: with the P at
        // offset 10, at_ goes from 11 to 16, just after the C.
        at_ += 5;
        state_ = State::afterDoctypePublicKeyword;
      } else if (startsCaseless(input_.substr(at_ - 1), "system")) {
        at_ += 5;
        state_ = State::afterDoctypeSystemKeyword;
      } else {
        toBogus(true);
      }
      return;
    case State::afterDoctypePublicKeyword:
    case State::beforeDoctypePublicIdentifier:
      if (isTagSpace(c)) {
        state_ = State::beforeDoctypePublicIdentifier;
      } else if (c == '"' || c == '\'') {
        // An identifier written as "" is present and empty, which differs from one that is absent;
        // the quoted states also dereference it without a test.
        doctype_.publicIdentifier.emplace();
        state_ = c == '"' ? State::doctypePublicIdentifierDoubleQuoted : State::doctypePublicIdentifierSingleQuoted;
      } else if (c == '>') {
        closeWithQuirks();
      } else {
        toBogus(true);
      }
      return;
    case State::doctypePublicIdentifierDoubleQuoted:
    case State::doctypePublicIdentifierSingleQuoted:
    case State::doctypeSystemIdentifierDoubleQuoted:
    case State::doctypeSystemIdentifierSingleQuoted: {
      const bool system =
          state_ == State::doctypeSystemIdentifierDoubleQuoted || state_ == State::doctypeSystemIdentifierSingleQuoted;
      const char quote = state_ == State::doctypePublicIdentifierDoubleQuoted ||
                                 state_ == State::doctypeSystemIdentifierDoubleQuoted
                             ? '"'
                             : '\'';
      std::string& identifier = system ? *doctype_.systemIdentifier : *doctype_.publicIdentifier;
      if (c == quote) {
        state_ = system ? State::afterDoctypeSystemIdentifier : State::afterDoctypePublicIdentifier;
      } else if (c == 0) {
        identifier.append(kReplacement);
      } else if (c == '>') {
        // A '>' ends the DOCTYPE even inside the quotes: from "a>b" the identifier keeps a, quirks
        // are forced, and the b is read as text.
        closeWithQuirks();
      } else {
        // Identifiers keep their letter case, whereas the name is lowered.
        identifier.push_back(static_cast<char>(c));
      }
      return;
    }
    case State::afterDoctypePublicIdentifier:
    case State::betweenDoctypePublicAndSystemIdentifiers:
      if (isTagSpace(c)) {
        state_ = State::betweenDoctypePublicAndSystemIdentifiers;
      } else if (c == '>') {
        state_ = State::data;
        emitDoctype();
      } else if (c == '"' || c == '\'') {
        doctype_.systemIdentifier.emplace();
        state_ = c == '"' ? State::doctypeSystemIdentifierDoubleQuoted : State::doctypeSystemIdentifierSingleQuoted;
      } else {
        toBogus(true);
      }
      return;
    case State::afterDoctypeSystemKeyword:
    case State::beforeDoctypeSystemIdentifier:
      if (isTagSpace(c)) {
        state_ = State::beforeDoctypeSystemIdentifier;
      } else if (c == '"' || c == '\'') {
        doctype_.systemIdentifier.emplace();
        state_ = c == '"' ? State::doctypeSystemIdentifierDoubleQuoted : State::doctypeSystemIdentifierSingleQuoted;
      } else if (c == '>') {
        closeWithQuirks();
      } else {
        toBogus(true);
      }
      return;
    case State::afterDoctypeSystemIdentifier:
      if (isTagSpace(c)) return;
      if (c == '>') {
        state_ = State::data;
        emitDoctype();
      } else {
        // Junk after a complete system identifier does not force quirks, unlike junk at the
        // earlier places.
        toBogus(false);
      }
      return;
    case State::bogusDoctype:
      if (c == '>') {
        state_ = State::data;
        emitDoctype();
      }
      return;
    default:
      return;
  }
}

}  // namespace unmarkify::visible
