// The UTF-8 reading written from the HTML standard's tokenizer: the character
// reference states, one input character at a time, with their names, their
// temporary buffer and their character reference code, run from the data
// state on the whole text. Only "&" leaves the data state here: the pipeline
// has removed the tags by the time references are read, so every other byte is
// text, emitted as it stands. Bytes are the input characters: names and digits
// are ASCII, and any other byte is "anything else" in every state.
#include <cstdint>
#include <string>

#include "markup/references/utf8/named_character_references.hpp"
#include "tests/oracle/oracle.hpp"

namespace oracle {

namespace {

enum class State {
  data,
  characterReference,
  namedCharacterReference,
  ambiguousAmpersand,
  numericCharacterReference,
  hexadecimalCharacterReferenceStart,
  decimalCharacterReferenceStart,
  hexadecimalCharacterReference,
  decimalCharacterReference,
  numericCharacterReferenceEnd,
};

constexpr int kEndOfFile = -1;

bool asciiDigit(int c) { return c >= '0' && c <= '9'; }
bool asciiUpperHexDigit(int c) { return c >= 'A' && c <= 'F'; }
bool asciiLowerHexDigit(int c) { return c >= 'a' && c <= 'f'; }
bool asciiHexDigit(int c) { return asciiDigit(c) || asciiUpperHexDigit(c) || asciiLowerHexDigit(c); }
bool asciiAlpha(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool asciiAlphanumeric(int c) { return asciiDigit(c) || asciiAlpha(c); }

// The table of the numeric character reference end state: codes 0x80 to 0x9F
// and the code points they become. The five codes it lacks stay as they are.
struct Replacement {
  std::int64_t number;
  std::int64_t codePoint;
};
constexpr Replacement kReplacements[] = {
    {0x80, 0x20AC},  // EURO SIGN (€)
    {0x82, 0x201A},  // SINGLE LOW-9 QUOTATION MARK (‚)
    {0x83, 0x0192},  // LATIN SMALL LETTER F WITH HOOK (ƒ)
    {0x84, 0x201E},  // DOUBLE LOW-9 QUOTATION MARK („)
    {0x85, 0x2026},  // HORIZONTAL ELLIPSIS (…)
    {0x86, 0x2020},  // DAGGER (†)
    {0x87, 0x2021},  // DOUBLE DAGGER (‡)
    {0x88, 0x02C6},  // MODIFIER LETTER CIRCUMFLEX ACCENT (ˆ)
    {0x89, 0x2030},  // PER MILLE SIGN (‰)
    {0x8A, 0x0160},  // LATIN CAPITAL LETTER S WITH CARON (Š)
    {0x8B, 0x2039},  // SINGLE LEFT-POINTING ANGLE QUOTATION MARK (‹)
    {0x8C, 0x0152},  // LATIN CAPITAL LIGATURE OE (Œ)
    {0x8E, 0x017D},  // LATIN CAPITAL LETTER Z WITH CARON (Ž)
    {0x91, 0x2018},  // LEFT SINGLE QUOTATION MARK (‘)
    {0x92, 0x2019},  // RIGHT SINGLE QUOTATION MARK (’)
    {0x93, 0x201C},  // LEFT DOUBLE QUOTATION MARK (“)
    {0x94, 0x201D},  // RIGHT DOUBLE QUOTATION MARK (”)
    {0x95, 0x2022},  // BULLET (•)
    {0x96, 0x2013},  // EN DASH (–)
    {0x97, 0x2014},  // EM DASH (—)
    {0x98, 0x02DC},  // SMALL TILDE (˜)
    {0x99, 0x2122},  // TRADE MARK SIGN (™)
    {0x9A, 0x0161},  // LATIN SMALL LETTER S WITH CARON (š)
    {0x9B, 0x203A},  // SINGLE RIGHT-POINTING ANGLE QUOTATION MARK (›)
    {0x9C, 0x0153},  // LATIN SMALL LIGATURE OE (œ)
    {0x9E, 0x017E},  // LATIN SMALL LETTER Z WITH CARON (ž)
    {0x9F, 0x0178},  // LATIN CAPITAL LETTER Y WITH DIAERESIS (Ÿ)
};

// The UTF-8 bytes of a code point, from the bits of the code.
std::string utf8Bytes(std::int64_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(192 + code / 64);
    out += static_cast<char>(128 + code % 64);
  } else if (code < 0x10000) {
    out += static_cast<char>(224 + code / 4096);
    out += static_cast<char>(128 + code / 64 % 64);
    out += static_cast<char>(128 + code % 64);
  } else {
    out += static_cast<char>(240 + code / 262144);
    out += static_cast<char>(128 + code / 4096 % 64);
    out += static_cast<char>(128 + code / 64 % 64);
    out += static_cast<char>(128 + code % 64);
  }
  return out;
}

class Tokenizer {
 public:
  explicit Tokenizer(const std::string& input) : input_(input) {}

  std::string run() {
    State state = State::data;
    for (;;) {
      switch (state) {
        case State::data: {
          const int c = consume();
          if (c == '&') {
            // The return state is the data state.
            state = State::characterReference;
          } else if (c == kEndOfFile) {
            return output_;
          } else {
            output_ += static_cast<char>(c);
          }
          break;
        }
        case State::characterReference: {
          temporaryBuffer_.assign(1, '&');
          const int c = consume();
          if (asciiAlphanumeric(c)) {
            reconsume();
            state = State::namedCharacterReference;
          } else if (c == '#') {
            temporaryBuffer_ += static_cast<char>(c);
            state = State::numericCharacterReference;
          } else {
            flushCodePointsConsumedAsACharacterReference();
            reconsume();
            state = State::data;
          }
          break;
        }
        case State::namedCharacterReference: {
          // Consume the maximum number of characters possible, where the
          // consumed characters are one of the identifiers in the table.
          // (A row whose first character differs is passed over at once.)
          const unmarkify::markup::NamedCharacterReference* match = nullptr;
          for (const unmarkify::markup::NamedCharacterReference& row : unmarkify::markup::namedCharacterReferences()) {
            if (row.name[0] != input_[position_]) continue;
            if (input_.compare(position_, row.name.size(), row.name) == 0 &&
                (match == nullptr || row.name.size() > match->name.size())) {
              match = &row;
            }
          }
          if (match != nullptr) {
            for (std::size_t i = 0; i < match->name.size(); ++i) temporaryBuffer_ += static_cast<char>(consume());
            // Not consumed as part of an attribute: the historical exception
            // for "=" and alphanumerics after a name without ";" does not
            // apply. A missing ";" is a parse error, and the characters stand.
            temporaryBuffer_ = std::string(match->value);
            flushCodePointsConsumedAsACharacterReference();
            state = State::data;
          } else {
            flushCodePointsConsumedAsACharacterReference();
            state = State::ambiguousAmpersand;
          }
          break;
        }
        case State::ambiguousAmpersand: {
          const int c = consume();
          if (asciiAlphanumeric(c)) {
            output_ += static_cast<char>(c);  // not in an attribute: emitted
          } else {
            // ";" is an unknown-named-character-reference parse error.
            reconsume();
            state = State::data;
          }
          break;
        }
        case State::numericCharacterReference: {
          characterReferenceCode_ = 0;
          const int c = consume();
          if (c == 'x' || c == 'X') {
            temporaryBuffer_ += static_cast<char>(c);
            state = State::hexadecimalCharacterReferenceStart;
          } else {
            reconsume();
            state = State::decimalCharacterReferenceStart;
          }
          break;
        }
        case State::hexadecimalCharacterReferenceStart: {
          const int c = consume();
          reconsume();
          if (asciiHexDigit(c)) {
            state = State::hexadecimalCharacterReference;
          } else {
            // absence-of-digits-in-numeric-character-reference parse error
            flushCodePointsConsumedAsACharacterReference();
            state = State::data;
          }
          break;
        }
        case State::decimalCharacterReferenceStart: {
          const int c = consume();
          reconsume();
          if (asciiDigit(c)) {
            state = State::decimalCharacterReference;
          } else {
            flushCodePointsConsumedAsACharacterReference();
            state = State::data;
          }
          break;
        }
        case State::hexadecimalCharacterReference: {
          const int c = consume();
          if (asciiDigit(c)) {
            multiplyAndAdd(16, c - 0x30);
          } else if (asciiUpperHexDigit(c)) {
            multiplyAndAdd(16, c - 0x37);
          } else if (asciiLowerHexDigit(c)) {
            multiplyAndAdd(16, c - 0x57);
          } else if (c == ';') {
            state = State::numericCharacterReferenceEnd;
          } else {
            // missing-semicolon-after-character-reference parse error
            reconsume();
            state = State::numericCharacterReferenceEnd;
          }
          break;
        }
        case State::decimalCharacterReference: {
          const int c = consume();
          if (asciiDigit(c)) {
            multiplyAndAdd(10, c - 0x30);
          } else if (c == ';') {
            state = State::numericCharacterReferenceEnd;
          } else {
            reconsume();
            state = State::numericCharacterReferenceEnd;
          }
          break;
        }
        case State::numericCharacterReferenceEnd: {
          std::int64_t& code = characterReferenceCode_;
          if (code == 0x00) {
            code = 0xFFFD;  // null-character-reference parse error
          } else if (code > 0x10FFFF) {
            code = 0xFFFD;  // character-reference-outside-unicode-range parse error
          } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;  // surrogate-character-reference parse error
          } else {
            // A noncharacter, 0x0D or a control other than ASCII whitespace is
            // a parse error, and the code stands, but for the table's numbers.
            for (const Replacement& row : kReplacements) {
              if (row.number == code) code = row.codePoint;
            }
          }
          temporaryBuffer_ = utf8Bytes(code);
          flushCodePointsConsumedAsACharacterReference();
          state = State::data;
          break;
        }
      }
    }
  }

 private:
  int consume() {
    if (position_ >= input_.size()) {
      ++position_;  // so that reconsuming the end of the file leaves it there
      return kEndOfFile;
    }
    return static_cast<unsigned char>(input_[position_++]);
  }

  void reconsume() { --position_; }

  // Not in an attribute: the buffer's code points are emitted as characters.
  void flushCodePointsConsumedAsACharacterReference() { output_ += temporaryBuffer_; }

  // The code grows without bound in the standard; every code past U+10FFFF
  // ends the same way, so it is held there, where it cannot overflow.
  void multiplyAndAdd(std::int64_t base, int digit) {
    characterReferenceCode_ = characterReferenceCode_ * base + digit;
    if (characterReferenceCode_ > 0x110000) characterReferenceCode_ = 0x110000;
  }

  const std::string& input_;
  std::size_t position_ = 0;
  std::string output_;
  std::string temporaryBuffer_;
  std::int64_t characterReferenceCode_ = 0;
};

}  // namespace

void decodeCharacterReferences(std::string& text) { text = Tokenizer(text).run(); }

}  // namespace oracle
