// The script data states: the text of a script element, with the escaped
// ("<!--") and double escaped ("<!--<script>") states in which "</script>"
// does or does not end it.
#include "visible/byte_set.hpp"
#include "visible/tokenizer_states.hpp"

namespace unmarkify::visible {

namespace {

// Separates a script's text from the few bytes that can change how it is read. In the scriptData,
// escaped and double escaped states a run up to the next stop byte is emitted whole, and then one
// byte chooses the next state_; the states between them look at one byte at a time. Those that
// peek with current() leave at_ alone, so reconsumeIn() can hand the same byte to another state.
// temporaryBuffer_ collects the word after "<" or "</" in the double escape states and has to be
// cleared before each use.
constexpr ByteSet kScriptStops{'<', '\0'};
// '-' is a stop because dashes count towards "-->". '>' is not one, since it matters only after
// two dashes, and the dash states look at their byte without skipping a run.
constexpr ByteSet kEscapedStops{'-', '<', '\0'};

}  // namespace

void Tokenizer::scriptStates() {
  switch (state_) {
    case State::scriptData: {
      // The run ends at '<', at a NUL or at the end of the input, which is why the last branch
      // below can take the end for granted.
      const std::size_t stop = kScriptStops.next(input_, at_);
      emitRun(input_.substr(at_, stop - at_));
      at_ = stop;
      const int c = consume();
      if (c == '<') {
        state_ = State::scriptDataLessThanSign;
      } else if (c == 0) {
        emitReplacement();
      } else {
        emitEndOfFile();
      }
      return;
    }
    // The '<' has been consumed but not emitted, as it may open an end tag. Each way back to plain
    // script text has to emit it first.
    case State::scriptDataLessThanSign: {
      const int c = current();
      if (c == '/') {
        ++at_;
        temporaryBuffer_.clear();
        state_ = State::scriptDataEndTagOpen;
      } else if (c == '!') {
        ++at_;
        state_ = State::scriptDataEscapeStart;
        emit("<!");
      } else {
        emit('<');
        reconsumeIn(State::scriptData);
      }
      return;
    }
    case State::scriptDataEndTagOpen:
    case State::scriptDataEscapedEndTagOpen: {
      const bool escaped = state_ == State::scriptDataEscapedEndTagOpen;
      if (isAsciiAlpha(current())) {
        // The tag is emptied before its first letter is read; that letter stays unread for the end
        // tag name state.
        startTag(true);
        reconsumeIn(escaped ? State::scriptDataEscapedEndTagName : State::scriptDataEndTagName);
      } else {
        emit("</");
        reconsumeIn(escaped ? State::scriptDataEscaped : State::scriptData);
      }
      return;
    }
    case State::scriptDataEndTagName:
      textEndTagName(State::scriptData);
      return;
    case State::scriptDataEscapedEndTagName:
      textEndTagName(State::scriptDataEscaped);
      return;
    case State::scriptDataEscapeStart:
    case State::scriptDataEscapeStartDash:
      if (current() == '-') {
        ++at_;
        // The second dash leads straight to the state after two dashes, so the '>' in "<!-->"
        // already returns to scriptData and nothing stays escaped.
        state_ = state_ == State::scriptDataEscapeStart ? State::scriptDataEscapeStartDash
                                                         : State::scriptDataEscapedDashDash;
        emit('-');
      } else {
        reconsumeIn(State::scriptData);
      }
      return;
    case State::scriptDataEscaped:
    case State::scriptDataEscapedDash:
    case State::scriptDataEscapedDashDash: {
      // Only the plain escaped state skips a run. After a dash the next byte must be seen by
      // itself, or the run would swallow the '>' that closes "-->".
      if (state_ == State::scriptDataEscaped) {
        const std::size_t stop = kEscapedStops.next(input_, at_);
        emitRun(input_.substr(at_, stop - at_));
        at_ = stop;
      }
      const State was = state_;
      const int c = consume();
      if (c == '-') {
        // A third dash stays in the state after two, so "--->" closes as well. One dash is not
        // enough: in "->" the '>' is text and the count starts again.
        state_ = was == State::scriptDataEscaped ? State::scriptDataEscapedDash : State::scriptDataEscapedDashDash;
        emit('-');
      } else if (c == '<') {
        state_ = State::scriptDataEscapedLessThanSign;
      } else if (c == '>' && was == State::scriptDataEscapedDashDash) {
        state_ = State::scriptData;
        emit('>');
      } else if (c == 0) {
        state_ = State::scriptDataEscaped;
        emitReplacement();
      } else if (c == kEof) {
        emitEndOfFile();
      } else {
        state_ = State::scriptDataEscaped;
        emit(static_cast<char>(c));
      }
      return;
    }
    case State::scriptDataEscapedLessThanSign: {
      const int c = current();
      if (c == '/') {
        ++at_;
        temporaryBuffer_.clear();
        state_ = State::scriptDataEscapedEndTagOpen;
      } else if (isAsciiAlpha(c)) {
        // The word is collected from its first letter, which is left unread here.
        temporaryBuffer_.clear();
        emit('<');
        reconsumeIn(State::scriptDataDoubleEscapeStart);
      } else {
        emit('<');
        reconsumeIn(State::scriptDataEscaped);
      }
      return;
    }
    case State::scriptDataDoubleEscapeStart:
    case State::scriptDataDoubleEscapeEnd: {
      const bool start = state_ == State::scriptDataDoubleEscapeStart;
      const int c = current();
      if (isTagSpace(c) || c == '/' || c == '>') {
        ++at_;
        // The buffer holds lowered letters, so SCRIPT matches and scripts does not. In script1 the
        // digit takes the last branch below, and the level stays as it was.
        const bool script = temporaryBuffer_ == "script";
        // The word script goes one level deeper at a start and one level up at an end. After
        // "<!--" and a script start tag, the first script end tag only leaves the double escaped
        // state; the second is read as an end tag.
        if (start) {
          state_ = script ? State::scriptDataDoubleEscaped : State::scriptDataEscaped;
        } else {
          state_ = script ? State::scriptDataEscaped : State::scriptDataDoubleEscaped;
        }
        emit(static_cast<char>(c));
      } else if (isAsciiAlpha(c)) {
        ++at_;
        temporaryBuffer_.push_back(lowered(c));
        emit(static_cast<char>(c));
      } else {
        reconsumeIn(start ? State::scriptDataEscaped : State::scriptDataDoubleEscaped);
      }
      return;
    }
    case State::scriptDataDoubleEscaped:
    case State::scriptDataDoubleEscapedDash:
    case State::scriptDataDoubleEscapedDashDash: {
      if (state_ == State::scriptDataDoubleEscaped) {
        const std::size_t stop = kEscapedStops.next(input_, at_);
        emitRun(input_.substr(at_, stop - at_));
        at_ = stop;
      }
      const State was = state_;
      const int c = consume();
      if (c == '-') {
        state_ = was == State::scriptDataDoubleEscaped ? State::scriptDataDoubleEscapedDash
                                                       : State::scriptDataDoubleEscapedDashDash;
        emit('-');
      } else if (c == '<') {
        state_ = State::scriptDataDoubleEscapedLessThanSign;
        // Emitted at once, unlike in the escaped states: no end tag of the element can begin at
        // this level.
        emit('<');
      } else if (c == '>' && was == State::scriptDataDoubleEscapedDashDash) {
        // "-->" leaves both levels together, without passing through the escaped state.
        state_ = State::scriptData;
        emit('>');
      } else if (c == 0) {
        state_ = State::scriptDataDoubleEscaped;
        emitReplacement();
      } else if (c == kEof) {
        emitEndOfFile();
      } else {
        state_ = State::scriptDataDoubleEscaped;
        emit(static_cast<char>(c));
      }
      return;
    }
    case State::scriptDataDoubleEscapedLessThanSign:
      if (current() == '/') {
        ++at_;
        temporaryBuffer_.clear();
        state_ = State::scriptDataDoubleEscapeEnd;
        emit('/');
      } else {
        // The '<' is out already, so the byte after it is simply read again as double escaped
        // text.
        reconsumeIn(State::scriptDataDoubleEscaped);
      }
      return;
    default:
      return;
  }
}

}  // namespace unmarkify::visible
