/*
 * Strips markup by repeated passes over the whole text, each step relying on what the earlier ones
 * left. Control bytes become blanks first, so CR LF pairs seen by the blank rules come from the
 * break tags; comments and tags then go, blanks are reduced, and references are decoded near the
 * end.
 */
#include <cstdint>
#include <span>

#include "tests/oracle/oracle.hpp"
#include "tests/oracle/text_operations.hpp"

namespace oracle {

namespace {

const std::string kHiddenElements = "head,style,script";
const std::string kBreakTags = "tr,br,li,dt,dd,option,text,p,block,h";
const std::string kCrLf = "\r\n";

struct Rule {
  std::string pattern;
  std::string replacement;
};

// The order matters: blanks must be single before those after a CR LF go, and only then do blank
// lines touch. "\r\n \r\n \r\n" becomes three CR LF by the second rule and two by the third.
const Rule kBlankRules[] = {
    {"  ", " "},
    {"\r\n ", "\r\n"},
    {"\r\n\r\n\r\n", "\r\n\r\n"},
};

// As long as a search from position 1 finds the pattern, replace it.
void replaceUntilGone(const std::string& pattern, const std::string& replacement, std::string& work) {
  while (findText(1, work, pattern) != 0) replaceAll(pattern, replacement, work);
}

}  // namespace

void prepareText(std::string& work) {
  replaceAll("&nbsp;", " ", work);
  const std::span<char> bytes = bytesOf(work);
  for (std::int32_t p = 1; p <= lengthOf(work); ++p) {
    char& b = bytes[static_cast<std::size_t>(p - 1)];
    if (static_cast<unsigned char>(b) < 32) b = ' ';
  }
  // Runs after the control bytes became blanks, so "<", LF, "script" is also closed up before the
  // hidden elements are searched.
  replaceUntilGone("< ", "<", work);
  blankHiddenElements(work);
}

void blankHiddenElements(std::string& work) {
  // One lowered copy serves all searches, because overwriting with blanks never shifts a position.
  const std::string lower = toLower(work);
  for (std::int32_t k = 1; k <= fieldCount(kHiddenElements, ","); ++k) {
    const std::string name = fieldAt(kHiddenElements, ",", k);
    std::int32_t e = 0;
    for (;;) {
      const std::int32_t b = findText(e + 1, lower, concat("<", name));
      if (b == 0) break;
      const std::int32_t c = findText(b, lower, concat(concat("</", name), ">"));
      if (c == 0) break;
      e = findText(c, lower, ">");
      overwriteAt(work, b, 2147483647, spaces(e - b + 1));
    }
  }
}

void markBreakTags(std::string& work) {
  // Renaming "<he" keeps "<head" and the like from matching the break tag "<h" below; the length
  // stays the same.
  replaceAll("<he", "<me", work);
  replaceAll(toUpper("<he"), "<me", work);
  for (std::int32_t k = 1; k <= fieldCount(kBreakTags, ","); ++k) {
    std::string pattern = concat("<", fieldAt(kBreakTags, ",", k));
    replaceAll(pattern, concat(kCrLf, pattern), work);
    pattern = toUpper(pattern);
    replaceAll(pattern, concat(kCrLf, pattern), work);
  }
}

void removeComments(std::string& work) {
  for (;;) {
    // Searching from the start again finds an opening that a deletion has joined:
    // "<!<!--x-->--y-->" becomes "<!--y-->", which goes next.
    const std::int32_t f = findText(1, work, "<!--");
    if (f == 0) return;
    const std::int32_t g = findText(f, work, "-->");
    if (g == 0) {
      work = midText(work, 1, f - 1);
      return;
    }
    work = deleteRange(work, f, g - f + 3);
  }
}

void applyBlankRules(std::string& work) {
  for (const Rule& rule : kBlankRules) replaceUntilGone(rule.pattern, rule.replacement, work);
}

void removeCommentsAndTags(std::string& work) {
  replaceAll("<", " <", work);
  markBreakTags(work);
  removeComments(work);
  work = removeSpans(work, '<', '>');
}

std::string stripMarkup(const std::string& text, unmarkify::encoding::Encoding encoding) {
  if (lengthOf(text) == 0) return {};
  std::string work = text;
  prepareText(work);
  removeCommentsAndTags(work);
  applyBlankRules(work);
  // Decoding after the tags are gone keeps "&lt;b&gt;" as the text "<b>".
  decodeEntities(work, encoding);
  collapseBlanks(work);
  return work;
}

}  // namespace oracle
