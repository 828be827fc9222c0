/*
 * Strips markup from a text in a fixed chain of whole-text passes, run by stripMarkup on one
 * working string. Tags must still be there when hidden elements are blanked and break tags get
 * their line ends. Comments must go before spans, because a ">" inside one would end the span
 * early. References are decoded after the spans are removed, so that a decoded "<" stays as text.
 */
#include <cstdint>
#include <span>

#include "tests/reference/reference.hpp"
#include "text/text.hpp"

namespace reference {

namespace {

const std::string kHiddenElements = "head,style,script";
const std::string kBreakTags = "tr,br,li,dt,dd,option,text,p,block,h";
const std::string kCrLf = "\r\n";

struct Rule {
  std::string pattern;
  std::string replacement;
};

// Blanks after a line end go before line ends are counted, since a blank between them would hide a
// run. Each replacement is shorter than its pattern, so repeating it comes to an end.
const Rule kBlankRules[] = {
    {"  ", " "},
    {"\r\n ", "\r\n"},
    {"\r\n\r\n\r\n", "\r\n\r\n"},
};

// As long as a search from position 1 finds the pattern, replace it.
void replaceUntilGone(const std::string& pattern, const std::string& replacement, std::string& work) {
  while (text::findText(1, work, pattern) != 0) text::replaceAll(pattern, replacement, work);
}

}  // namespace

std::string prepareText(const std::string& text) {
  std::string work = text;
  text::replaceAll("&nbsp;", " ", work);
  const std::span<char> bytes = text::bytesOf(work);
  for (std::int32_t p = 1; p <= text::lengthOf(work); ++p) {
    char& b = bytes[static_cast<std::size_t>(p - 1)];
    // The cast matters: where char is signed, bytes from 128 up would be negative and blanked too.
    if (static_cast<unsigned char>(b) < 32) b = ' ';
  }
  replaceUntilGone("< ", "<", work);
  text::replaceAll("<", " <", work);
  return work;
}

void blankHiddenElements(std::string& work) {
  // Blanking keeps the length of work, so positions found in this lowered copy stay right for it.
  const std::string lower = text::toLower(work);
  for (std::int32_t k = 1; k <= text::fieldCount(kHiddenElements, ","); ++k) {
    const std::string name = text::fieldAt(kHiddenElements, ",", k);
    std::int32_t e = 0;
    for (;;) {
      const std::int32_t b = text::findText(e + 1, lower, text::concat("<", name));
      if (b == 0) break;
      const std::int32_t c = text::findText(b, lower, text::concat(text::concat("</", name), ">"));
      if (c == 0) break;
      e = text::findText(c, lower, ">");
      text::overwriteAt(work, b, 2147483647, text::spaces(e - b + 1));
    }
  }
}

void markBreakTags(std::string& work) {
  // The patterns below match by prefix, so without this renaming the h entry would also put a line
  // end before head and header.
  text::replaceAll("<he", "<me", work);
  text::replaceAll(text::toUpper("<he"), "<me", work);
  for (std::int32_t k = 1; k <= text::fieldCount(kBreakTags, ","); ++k) {
    std::string pattern = text::concat("<", text::fieldAt(kBreakTags, ",", k));
    text::replaceAll(pattern, text::concat(kCrLf, pattern), work);
    pattern = text::toUpper(pattern);
    text::replaceAll(pattern, text::concat(kCrLf, pattern), work);
  }
}

void removeComments(std::string& work) {
  for (;;) {
    const std::int32_t f = text::findText(1, work, "<!--");
    if (f == 0) return;
    const std::int32_t g = text::findText(f, work, "-->");
    if (g == 0) {
      work = text::midText(work, 1, f - 1);
      return;
    }
    work = text::deleteRange(work, f, g - f + 3);
  }
}

void applyBlankRules(std::string& work) {
  for (const Rule& rule : kBlankRules) replaceUntilGone(rule.pattern, rule.replacement, work);
}

std::string stripMarkup(const std::string& text, markup::Encoding encoding) {
  if (text::lengthOf(text) == 0) return {};
  std::string work = prepareText(text);
  blankHiddenElements(work);
  markBreakTags(work);
  removeComments(work);
  work = removeSpans(work, '<', '>');
  applyBlankRules(work);
  reference::decodeEntities(work, encoding);  // qualified: the encoding also names markup::decodeEntities
  collapseBlanks(work);
  return work;
}

}  // namespace reference
