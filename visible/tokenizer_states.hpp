// The tokenizer's states, by the standard's names, for the files that
// implement them; and the byte classes they test.
#pragma once

#include "visible/tokenizer.hpp"

namespace unmarkify::visible {

// Every state, by the standard's name, with its family: the member function
// that runs the states of the family. A state is added by a row here and
// its case in that function.
#define UNMARKIFY_TOKENIZER_STATES(X)                        \
  X(data, dataStates)                                        \
  X(rcdata, dataStates)                                      \
  X(rawtext, dataStates)                                     \
  X(scriptData, scriptStates)                                \
  X(plaintext, dataStates)                                   \
  X(tagOpen, dataStates)                                     \
  X(endTagOpen, dataStates)                                  \
  X(tagName, tagStates)                                      \
  X(rcdataLessThanSign, dataStates)                          \
  X(rcdataEndTagOpen, dataStates)                            \
  X(rcdataEndTagName, dataStates)                            \
  X(rawtextLessThanSign, dataStates)                         \
  X(rawtextEndTagOpen, dataStates)                           \
  X(rawtextEndTagName, dataStates)                           \
  X(scriptDataLessThanSign, scriptStates)                    \
  X(scriptDataEndTagOpen, scriptStates)                      \
  X(scriptDataEndTagName, scriptStates)                      \
  X(scriptDataEscapeStart, scriptStates)                     \
  X(scriptDataEscapeStartDash, scriptStates)                 \
  X(scriptDataEscaped, scriptStates)                         \
  X(scriptDataEscapedDash, scriptStates)                     \
  X(scriptDataEscapedDashDash, scriptStates)                 \
  X(scriptDataEscapedLessThanSign, scriptStates)             \
  X(scriptDataEscapedEndTagOpen, scriptStates)               \
  X(scriptDataEscapedEndTagName, scriptStates)               \
  X(scriptDataDoubleEscapeStart, scriptStates)               \
  X(scriptDataDoubleEscaped, scriptStates)                   \
  X(scriptDataDoubleEscapedDash, scriptStates)               \
  X(scriptDataDoubleEscapedDashDash, scriptStates)           \
  X(scriptDataDoubleEscapedLessThanSign, scriptStates)       \
  X(scriptDataDoubleEscapeEnd, scriptStates)                 \
  X(beforeAttributeName, tagStates)                          \
  X(attributeName, tagStates)                                \
  X(afterAttributeName, tagStates)                           \
  X(beforeAttributeValue, tagStates)                         \
  X(attributeValueDoubleQuoted, tagStates)                   \
  X(attributeValueSingleQuoted, tagStates)                   \
  X(attributeValueUnquoted, tagStates)                       \
  X(afterAttributeValueQuoted, tagStates)                    \
  X(selfClosingStartTag, tagStates)                          \
  X(bogusComment, commentStates)                             \
  X(markupDeclarationOpen, markupDeclarationOpen)            \
  X(commentStart, commentStates)                             \
  X(commentStartDash, commentStates)                         \
  X(comment, commentStates)                                  \
  X(commentLessThanSign, commentStates)                      \
  X(commentLessThanSignBang, commentStates)                  \
  X(commentLessThanSignBangDash, commentStates)              \
  X(commentLessThanSignBangDashDash, commentStates)          \
  X(commentEndDash, commentStates)                           \
  X(commentEnd, commentStates)                               \
  X(commentEndBang, commentStates)                           \
  X(doctype, doctypeStates)                                  \
  X(beforeDoctypeName, doctypeStates)                        \
  X(doctypeName, doctypeStates)                              \
  X(afterDoctypeName, doctypeStates)                         \
  X(afterDoctypePublicKeyword, doctypeStates)                \
  X(beforeDoctypePublicIdentifier, doctypeStates)            \
  X(doctypePublicIdentifierDoubleQuoted, doctypeStates)      \
  X(doctypePublicIdentifierSingleQuoted, doctypeStates)      \
  X(afterDoctypePublicIdentifier, doctypeStates)             \
  X(betweenDoctypePublicAndSystemIdentifiers, doctypeStates) \
  X(afterDoctypeSystemKeyword, doctypeStates)                \
  X(beforeDoctypeSystemIdentifier, doctypeStates)            \
  X(doctypeSystemIdentifierDoubleQuoted, doctypeStates)      \
  X(doctypeSystemIdentifierSingleQuoted, doctypeStates)      \
  X(afterDoctypeSystemIdentifier, doctypeStates)             \
  X(bogusDoctype, doctypeStates)                             \
  X(cdataSection, cdataStates)                               \
  X(cdataSectionBracket, cdataStates)                        \
  X(cdataSectionEnd, cdataStates)                            \
  X(characterReference, characterReference)

// Gives the tokenizer's state functions their common terms: the states, the families that run
// them, and the byte tests by which they choose a branch. State is made from the first column of
// the table above, in row order, so data is 0 and a row put in the middle renumbers those after
// it. The 8-bit type leaves room for 256 rows. The byte tests take the int that consume() and
// current() return, so that the end of the input can go through the same tests as a byte.
enum class Tokenizer::State : std::uint8_t {
#define UNMARKIFY_STATE(state, family) state,
  // Each row becomes its first column and a comma: X(data, dataStates) gives "data,". The family
  // is dropped here, and the helper macro is undefined right after, so its name is free for
  // another expansion of the table.
  UNMARKIFY_TOKENIZER_STATES(UNMARKIFY_STATE)
#undef UNMARKIFY_STATE
};

// These are the distinct names of the table's second column, written out by hand because the
// column repeats them. A row with a new family therefore needs an enumerator here as well.
// markupDeclarationOpen and characterReference are names of a state and of a family; as both enums
// are scoped, the two do not clash.
enum class Tokenizer::Family : std::uint8_t {
  dataStates,
  scriptStates,
  tagStates,
  commentStates,
  markupDeclarationOpen,
  doctypeStates,
  cdataStates,
  characterReference,
};

// Tab, LF, FF and space: the whitespace that separates a tag's parts (the
// input holds no CR).
inline bool isTagSpace(int c) { return c == '\t' || c == '\n' || c == '\f' || c == ' '; }
// A byte has to come in as 0 to 255. Where char is signed, a plain char from a UTF-8 sequence
// would be negative, so callers that read the text directly cast to unsigned char first.
inline bool isAsciiUpper(int c) { return c >= 'A' && c <= 'Z'; }
// Letters outside ASCII do not count: both bytes of an é in UTF-8 are above 'z', so it cannot open
// a tag name.
inline bool isAsciiAlpha(int c) { return isAsciiUpper(c) || (c >= 'a' && c <= 'z'); }
inline bool isAsciiDigit(int c) { return c >= '0' && c <= '9'; }
// Also asked of the byte after a named reference without ";", where the end of the input has to
// answer false.
inline bool isAsciiAlphanumeric(int c) { return isAsciiAlpha(c) || isAsciiDigit(c); }
// Moves 'A' to 'Z' up by 32, so 65 becomes 97, and leaves other bytes alone, which keeps UTF-8
// sequences whole. Callers handle kEof before this, since the cast to char would turn it into a
// byte like any other.
inline char lowered(int c) { return static_cast<char>(isAsciiUpper(c) ? c + ('a' - 'A') : c); }

// Whether the text starts with the lower-case word, in any ASCII letter case.
inline bool startsCaseless(std::string_view text, std::string_view word) {
  // Near the end of the input fewer bytes may be left than the word has: "pub" against "public" is
  // false here, before the loop could read past the text.
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    // Only the text is lowered, so a word given with a capital would match nothing.
    if (lowered(static_cast<unsigned char>(text[i])) != word[i]) return false;
  }
  // What follows the word is not looked at: "publicx" matches "public", and the state that comes
  // next has to judge the x.
  return true;
}

// U+FFFD REPLACEMENT CHARACTER in UTF-8, for a NUL where the standard says so.
inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace unmarkify::visible
