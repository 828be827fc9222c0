// The tokenizer's states, by the standard's names, for the files that
// implement them; and the byte classes they test.
#pragma once

#include "visible/tokenizer.hpp"

namespace visible {

enum class Tokenizer::State : std::uint8_t {
  data,
  rcdata,
  rawtext,
  scriptData,
  plaintext,
  tagOpen,
  endTagOpen,
  tagName,
  rcdataLessThanSign,
  rcdataEndTagOpen,
  rcdataEndTagName,
  rawtextLessThanSign,
  rawtextEndTagOpen,
  rawtextEndTagName,
  scriptDataLessThanSign,
  scriptDataEndTagOpen,
  scriptDataEndTagName,
  scriptDataEscapeStart,
  scriptDataEscapeStartDash,
  scriptDataEscaped,
  scriptDataEscapedDash,
  scriptDataEscapedDashDash,
  scriptDataEscapedLessThanSign,
  scriptDataEscapedEndTagOpen,
  scriptDataEscapedEndTagName,
  scriptDataDoubleEscapeStart,
  scriptDataDoubleEscaped,
  scriptDataDoubleEscapedDash,
  scriptDataDoubleEscapedDashDash,
  scriptDataDoubleEscapedLessThanSign,
  scriptDataDoubleEscapeEnd,
  beforeAttributeName,
  attributeName,
  afterAttributeName,
  beforeAttributeValue,
  attributeValueDoubleQuoted,
  attributeValueSingleQuoted,
  attributeValueUnquoted,
  afterAttributeValueQuoted,
  selfClosingStartTag,
  bogusComment,
  markupDeclarationOpen,
  commentStart,
  commentStartDash,
  comment,
  commentLessThanSign,
  commentLessThanSignBang,
  commentLessThanSignBangDash,
  commentLessThanSignBangDashDash,
  commentEndDash,
  commentEnd,
  commentEndBang,
  doctype,
  beforeDoctypeName,
  doctypeName,
  afterDoctypeName,
  afterDoctypePublicKeyword,
  beforeDoctypePublicIdentifier,
  doctypePublicIdentifierDoubleQuoted,
  doctypePublicIdentifierSingleQuoted,
  afterDoctypePublicIdentifier,
  betweenDoctypePublicAndSystemIdentifiers,
  afterDoctypeSystemKeyword,
  beforeDoctypeSystemIdentifier,
  doctypeSystemIdentifierDoubleQuoted,
  doctypeSystemIdentifierSingleQuoted,
  afterDoctypeSystemIdentifier,
  bogusDoctype,
  cdataSection,
  cdataSectionBracket,
  cdataSectionEnd,
  characterReference,
};

// Tab, LF, FF and space: the whitespace that separates a tag's parts (the
// input holds no CR).
inline bool isTagSpace(int c) { return c == '\t' || c == '\n' || c == '\f' || c == ' '; }
inline bool isAsciiUpper(int c) { return c >= 'A' && c <= 'Z'; }
inline bool isAsciiAlpha(int c) { return isAsciiUpper(c) || (c >= 'a' && c <= 'z'); }
inline bool isAsciiDigit(int c) { return c >= '0' && c <= '9'; }
inline bool isAsciiAlphanumeric(int c) { return isAsciiAlpha(c) || isAsciiDigit(c); }
inline char lowered(int c) { return static_cast<char>(isAsciiUpper(c) ? c + ('a' - 'A') : c); }

// Whether the text starts with the lower-case word, in any ASCII letter case.
inline bool startsCaseless(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (lowered(static_cast<unsigned char>(text[i])) != word[i]) return false;
  }
  return true;
}

// U+FFFD REPLACEMENT CHARACTER in UTF-8, for a NUL where the standard says so.
inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace visible
