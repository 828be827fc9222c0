// The comment states: "<!--" through "-->" with every form the standard
// gives them ("<!-->", "<!--->", "--!>", an unclosed one running to the end),
// and the bogus comments that "<?", "</" and a stray "<!" open.
#include "visible/byte_set.hpp"
#include "visible/tokenizer_states.hpp"

namespace unmarkify::visible {

namespace {

constexpr ByteSet kBogusCommentStops{'>', '\0'};
// commentStates takes a stop byte that has no branch of its own for the end of the input, so each
// one listed here needs a branch there.
constexpr ByteSet kCommentStops{'<', '-', '\0'};

}  // namespace

// Dashes that may belong to the closing mark are not stored when read; the state stands for them:
// commentEndDash owes one, commentEnd two, commentEndBang "--!". A state that finds the comment
// goes on appends what is owed before it returns to State::comment, and one that closes it or
// meets the end of the input drops it. Thus "<!--a-b-->" gives "a-b", and "<!--a--" gives "a".
void Tokenizer::commentStates() {
  switch (state_) {
    case State::bogusComment: {
      const std::size_t stop = kBogusCommentStops.next(input_, at_);
      appendToComment(input_.substr(at_, stop - at_));
      at_ = stop;
      const int c = consume();
      if (c == '>') {
        state_ = State::data;
        emitComment();
      } else if (c == 0) {
        appendToComment(kReplacement);
      } else {
        // The unclosed comment still comes out, ahead of the end of the file, which ends the loop
        // in run().
        emitComment();
        emitEndOfFile();
      }
      return;
    }
    case State::commentStart: {
      const int c = current();
      if (c == '-') {
        ++at_;
        state_ = State::commentStartDash;
      } else if (c == '>') {
        ++at_;
        state_ = State::data;
        emitComment();
      } else {
        // The end of the input comes this way too, and State::comment deals with it.
        reconsumeIn(State::comment);
      }
      return;
    }
    case State::commentStartDash: {
      const int c = current();
      if (c == '-') {
        ++at_;
        state_ = State::commentEnd;
      } else if (c == '>') {
        ++at_;
        state_ = State::data;
        emitComment();
      } else if (c == kEof) {
        emitComment();
        emitEndOfFile();
      } else {
        appendToComment("-");
        reconsumeIn(State::comment);
      }
      return;
    }
    case State::comment: {
      const std::size_t stop = kCommentStops.next(input_, at_);
      appendToComment(input_.substr(at_, stop - at_));
      at_ = stop;
      const int c = consume();
      if (c == '<') {
        appendToComment("<");
        state_ = State::commentLessThanSign;
      } else if (c == '-') {
        state_ = State::commentEndDash;
      } else if (c == 0) {
        appendToComment(kReplacement);
      } else {
        emitComment();
        emitEndOfFile();
      }
      return;
    }
    case State::commentLessThanSign: {
      const int c = current();
      if (c == '!') {
        ++at_;
        appendToComment("!");
        state_ = State::commentLessThanSignBang;
      } else if (c == '<') {
        // Stays in this state, so that in "<<!--" the second "<" can still begin the nested mark.
        ++at_;
        appendToComment("<");
      } else {
        reconsumeIn(State::comment);
      }
      return;
    }
    case State::commentLessThanSignBang:
      if (current() == '-') {
        ++at_;
        state_ = State::commentLessThanSignBangDash;
      } else {
        reconsumeIn(State::comment);
      }
      return;
    case State::commentLessThanSignBangDash:
      if (current() == '-') {
        ++at_;
        state_ = State::commentLessThanSignBangDashDash;
      } else {
        // One dash is owed by now, which is what commentEndDash expects: "<!--a<!-b-->" gives
        // "a<!-b".
        reconsumeIn(State::commentEndDash);
      }
      return;
    // Two dashes are owed, so a ">" right here closes the comment: "<!--a<!-->" gives "a<!".
    case State::commentLessThanSignBangDashDash:
      // A nested "<!--" is only a parse error either way.
      reconsumeIn(State::commentEnd);
      return;
    case State::commentEndDash: {
      const int c = current();
      if (c == '-') {
        ++at_;
        state_ = State::commentEnd;
      } else if (c == kEof) {
        emitComment();
        emitEndOfFile();
      } else {
        appendToComment("-");
        reconsumeIn(State::comment);
      }
      return;
    }
    case State::commentEnd: {
      const int c = current();
      if (c == '>') {
        ++at_;
        state_ = State::data;
        emitComment();
      } else if (c == '!') {
        ++at_;
        state_ = State::commentEndBang;
      } else if (c == '-') {
        ++at_;
        // Of three dashes one is text and two are still owed: "<!--a--->" gives "a-".
        appendToComment("-");
      } else if (c == kEof) {
        emitComment();
        emitEndOfFile();
      } else {
        appendToComment("--");
        reconsumeIn(State::comment);
      }
      return;
    }
    case State::commentEndBang: {
      const int c = current();
      if (c == '-') {
        ++at_;
        // Only "--!" is paid out here; the dash just read is owed by commentEndDash, so
        // "<!--a--!-->" still closes and gives "a--!".
        appendToComment("--!");
        state_ = State::commentEndDash;
      } else if (c == '>') {
        ++at_;
        state_ = State::data;
        emitComment();
      } else if (c == kEof) {
        emitComment();
        emitEndOfFile();
      } else {
        appendToComment("--!");
        reconsumeIn(State::comment);
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace unmarkify::visible
