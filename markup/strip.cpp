#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "markup/markup.hpp"
#include "markup/steps.hpp"
#include "text/find_byte.hpp"

namespace unmarkify::markup {

namespace {

// Elements blanked from their start tag through their end tag, in any letter
// case. A name matches the start of a tag name ("<head" also starts "<header").
constexpr std::array<std::string_view, 3> hiddenElements{
    "head",    // the document head: title, meta data, links
    "style",   // style sheets
    "script",  // scripts
};

// Tags that get a line break before them, in their all-lower-case and
// all-upper-case forms (the break never reaches the output). A name matches the
// start of a tag name; none of them is the beginning of another.
constexpr std::array<std::string_view, 10> breakTags{
    "tr",      // table row
    "br",      // line break
    "li",      // list item
    "dt",      // definition term
    "dd",      // definition description
    "option",  // option of a selection list
    "text",    // text area
    "p",       // paragraph, also pre
    "block",   // block quote
    "h",       // headings h1 to h6 and horizontal rules, not "<he" or "<HE"
};

struct BlankRule {
  std::string_view pattern;
  std::string_view replacement;
};

// Applied in order after the tags are gone, each until its pattern is gone.
constexpr std::array<BlankRule, 3> blankRules{{
    {"  ", " "},                   // two spaces: one
    {"\r\n ", "\r\n"},             // no space at the start of a line
    {"\r\n\r\n\r\n", "\r\n\r\n"},  // at most one empty line
}};

constexpr std::size_t kNone = std::string::npos;

constexpr std::string_view kNbsp = "&nbsp;";

bool startsAt(const char* data, std::size_t size, std::size_t at, std::string_view pattern) {
  return at <= size && size - at >= pattern.size() &&
         std::memcmp(data + at, pattern.data(), pattern.size()) == 0;
}

// The name (lower-case letters) at `at` in any letter case.
bool nameAt(const char* data, std::size_t size, std::size_t at, std::string_view name) {
  if (at > size || size - at < name.size()) return false;
  for (std::size_t k = 0; k < name.size(); ++k) {
    if ((data[at + k] | 0x20) != name[k]) return false;
  }
  return true;
}

// The name (lower-case letters) at `at` in its all-upper-case form.
bool upperNameAt(const char* data, std::size_t size, std::size_t at, std::string_view name) {
  if (at > size || size - at < name.size()) return false;
  for (std::size_t k = 0; k < name.size(); ++k) {
    if (data[at + k] != name[k] - ('a' - 'A')) return false;
  }
  return true;
}

std::size_t offsetOf(const void* hit, const char* data) {
  return static_cast<std::size_t>(static_cast<const char*>(hit) - data);
}

// The offset of the first `byte` at or after `at`, or `size`.
std::size_t nextByte(const char* data, std::size_t size, std::size_t at, char byte) {
  const void* hit = text::findByte(data + at, byte, size - at);
  return hit == nullptr ? size : offsetOf(hit, data);
}

// The offset of the first byte at or after `at` that is not a space, or
// `size`. Thirty-two and then eight bytes at a time: the blanked hidden
// elements and the indentation of pages leave long runs.
std::size_t endOfSpaces(const char* data, std::size_t at, std::size_t size) {
  constexpr std::uint64_t kEightSpaces = 0x2020202020202020;
  for (; size - at >= 32; at += 32) {
    std::uint64_t words[4];
    std::memcpy(words, data + at, 32);
    if (((words[0] ^ kEightSpaces) | (words[1] ^ kEightSpaces) | (words[2] ^ kEightSpaces) |
         (words[3] ^ kEightSpaces)) != 0) {
      break;
    }
  }
  for (; size - at >= 8; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + at, 8);
    if (word != kEightSpaces) break;
  }
  while (at < size && data[at] == ' ') ++at;
  return at;
}

// Moves `count` bytes from `read` down to `write` (at or before it), each
// control byte turned into a space. Sixteen bytes at a time, each block read
// whole before it is written: the bytes it overwrites have all been read.
void moveMappingControls(char* data, std::size_t write, std::size_t read, std::size_t count) {
  std::size_t done = 0;
  for (; count - done >= 16; done += 16) {
    unsigned char block[16];
    std::memcpy(block, data + read + done, 16);
    for (unsigned char& c : block) c = c < ' ' ? ' ' : c;
    std::memcpy(data + write + done, block, 16);
  }
  for (; done < count; ++done) {
    const auto c = static_cast<unsigned char>(data[read + done]);
    data[write + done] = static_cast<char>(c < ' ' ? ' ' : c);
  }
}

// The offset of the first "&nbsp;" at or after `at`, or `size`. In a run of
// "&" the next one is the next byte: no search for it.
std::size_t nbspAt(const char* data, std::size_t size, std::size_t at) {
  for (;; ++at) {
    if (at < size && data[at] != '&') at = nextByte(data, size, at, '&');
    if (at >= size) return size;
    if (startsAt(data, size, at, kNbsp)) return at;
  }
}

// Where each hidden element stands: the offset of the start tag whose end
// tag is awaited, or kNone while a start tag is looked for.
using StartTags = std::array<std::size_t, hiddenElements.size()>;

// The hidden element whose start tag (`end` false) or end tag ("</", the
// name, ">") begins at `after`, the byte after a "<", or `element` past the
// last name. A name is looked for only as a start tag until one is found,
// then only as an end tag. At most one name can match at any "<".
struct HiddenTag {
  std::size_t element;
  bool end;
};

HiddenTag hiddenTagAt(const char* data, std::size_t size, std::size_t after, const StartTags& startTags) {
  for (std::size_t k = 0; k < hiddenElements.size(); ++k) {
    const std::string_view name = hiddenElements[k];
    if (startTags[k] == kNone) {
      if (nameAt(data, size, after, name)) return {k, false};
    } else if (startsAt(data, size, after, "/") && nameAt(data, size, after + 1, name) &&
               startsAt(data, size, after + 1 + name.size(), ">")) {
      return {k, true};
    }
  }
  return {hiddenElements.size(), false};
}

// The offset of the first "<" at or after `at` where more happens than a
// copy, or `size`: a blank (a space, a control byte) or a "&" follows it (the
// blanks go, and the "&" may start "&nbsp;"), or a hidden element's start or
// end tag. Most "<" start other tags. A "<" at the very end counts alike.
std::size_t openingThatActs(const char* data, std::size_t size, std::size_t at, const StartTags& startTags) {
  for (;; ++at) {
    at = nextByte(data, size, at, '<');
    if (at + 1 >= size) return at;
    const auto next = static_cast<unsigned char>(data[at + 1]);
    if (next <= ' ' || next == '&') return at;
    if (hiddenTagAt(data, size, at + 1, startTags).element != hiddenElements.size()) return at;
  }
}

}  // namespace

void prepareText(std::string& text) {
  char* const data = text.data();
  const std::size_t size = text.size();
  // Every change shortens the text or keeps its length, so the bytes are
  // written behind the ones still to read. Bytes go only at a "&nbsp;" and
  // after a "<" that a blank or a "&" follows, and an element is blanked at
  // its end tag, which real pages hold few of. Between two such places only
  // control bytes change: such a stretch is mapped and moved down in one go.
  // A tag name is read after the blanks of its "<" go; the bytes of a name,
  // a "/" and a ">" are never blanks, so the name is the same whether it is
  // read before or after the stretch it stands in is moved.
  std::size_t write = 0;
  std::size_t read = 0;
  StartTags startTags;
  startTags.fill(kNone);
  std::size_t nextOpening = openingThatActs(data, size, 0, startTags);
  std::size_t nextNbsp = nbspAt(data, size, 0);
  while (read < size) {
    if (nextOpening < read) nextOpening = openingThatActs(data, size, read, startTags);
    if (nextNbsp < read) nextNbsp = nbspAt(data, size, read);
    const std::size_t stop = std::min(nextOpening, nextNbsp);
    moveMappingControls(data, write, read, stop - read);
    write += stop - read;
    read = stop;
    if (read == size) break;
    if (read == nextNbsp) {
      data[write++] = ' ';
      read += kNbsp.size();
      continue;
    }
    data[write++] = '<';
    ++read;
    // The blanks after "<" go, whether they were spaces, control bytes or
    // "&nbsp;", so that a tag name follows its "<" directly. Dropping "< "
    // over and over only ever brings the next blank of the same run up to
    // the "<", so the whole run goes, and nothing else.
    while (read < size) {
      if (static_cast<unsigned char>(data[read]) <= ' ') {
        ++read;
      } else if (startsAt(data, size, read, kNbsp)) {
        read += kNbsp.size();
      } else {
        break;
      }
    }
    const HiddenTag tag = hiddenTagAt(data, size, read, startTags);
    if (tag.element == hiddenElements.size()) continue;
    std::size_t& startTag = startTags[tag.element];
    if (!tag.end) {
      startTag = write - 1;
      continue;
    }
    // The element goes from its "<" through the ">" of this end tag, whose
    // bytes after its "<" are written as spaces in their own place.
    const std::size_t endTag = hiddenElements[tag.element].size() + 2;  // "/", the name, ">"
    std::memset(data + startTag, ' ', write - startTag);
    std::memset(data + write, ' ', endTag);
    write += endTag;
    read += endTag;
    startTag = kNone;
  }
  text.resize(write);
}

namespace {

// Whether a "<" at `open` gets a line break: it starts the lower-case or
// upper-case form of a break tag, and not "he" or "HE" (head, header, ...),
// which would otherwise count as "h". It reads only the letters after the
// "<", so any other byte there (a "<", a CR, an LF) ends the match alike.
bool breakTagAt(const char* data, std::size_t size, std::size_t open) {
  if (open + 1 >= size) return false;
  if (startsAt(data, size, open + 1, "he") || startsAt(data, size, open + 1, "HE")) return false;
  // The first letter rules out nearly every name before the rest is compared.
  const char first = data[open + 1];
  return std::any_of(breakTags.begin(), breakTags.end(), [&](std::string_view name) {
    if (first != name[0] && first != name[0] - ('a' - 'A')) return false;
    return startsAt(data, size, open + 1, name) || upperNameAt(data, size, open + 1, name);
  });
}

constexpr std::string_view kCommentOpening = "<!--";

// The offset of the ">" that closes the comment opened at `open`, or kNone
// when it is unclosed. The closing "-->" may use the opening's two dashes, so
// its ">" is the first byte after the opening, or the second when the first
// is a dash.
std::size_t commentEnd(const char* data, std::size_t size, std::size_t open) {
  const std::size_t afterOpening = open + kCommentOpening.size();
  if (startsAt(data, size, afterOpening, ">")) return afterOpening;
  if (startsAt(data, size, afterOpening, "->")) return afterOpening + 1;
  // Else the first ">" two bytes on or more with two dashes before it. The
  // search goes by ">", which comments hold fewer of than dashes.
  for (std::size_t close = afterOpening + 2;; ++close) {
    close = text::findByteFrom(std::string_view(data, size), '>', close);
    if (close == kNone) return kNone;
    if (data[close - 1] == '-' && data[close - 2] == '-') return close;
  }
}

// The offset of the ">" that closes the tag opened at `open` once the
// comments are gone, or kNone when the tag runs to the end. A comment opened
// before the first ">" holds that ">" (its own closing ends in one), so after
// each comment the search goes on past its end and reads no byte twice.
std::size_t tagEnd(const char* data, std::size_t size, std::size_t open) {
  std::size_t at = open + 1;
  for (;;) {
    const std::size_t close = nextByte(data, size, at, '>');
    std::size_t comment = kNone;
    for (std::size_t from = at; from < close;) {
      const std::size_t opening = nextByte(data, close, from, '<');
      if (opening == close) break;
      if (startsAt(data, size, opening, kCommentOpening)) {
        comment = opening;
        break;
      }
      from = opening + 1;
    }
    if (comment == kNone) return close == size ? kNone : close;
    const std::size_t end = commentEnd(data, size, comment);
    if (end == kNone) return kNone;  // the unclosed comment takes the rest
    at = end + 1;
  }
}

}  // namespace

void removeCommentsAndTags(std::string& text) {
  char* data = text.data();
  const std::size_t size = text.size();
  // The bytes that go before a "<" (a space, and CR LF before a break tag)
  // are never inside a comment's opening or closing, so every comment and
  // tag is found as in the text without them, read from front to back; and
  // since the byte before a comment's "<" is that space, deleting a comment
  // never joins the bytes around it into a new opening. Each comment or tag
  // leaves only those bytes, which are fewer than its own but for an
  // unclosed "<p" or "<h" at the very end: the text then grows by one byte.
  std::size_t write = 0;
  std::size_t read = 0;
  while (read < size) {
    const std::size_t open = nextByte(data, size, read, '<');
    if (write != read) std::memmove(data + write, data + read, open - read);
    write += open - read;
    if (open == size) break;
    const bool comment = startsAt(data, size, open, kCommentOpening);
    const std::string_view before = !comment && breakTagAt(data, size, open) ? " \r\n" : " ";
    const std::size_t end = comment ? commentEnd(data, size, open) : tagEnd(data, size, open);
    if (write + before.size() > size) {
      text.resize(write + before.size());
      data = text.data();
    }
    std::memcpy(data + write, before.data(), before.size());
    write += before.size();
    if (end == kNone) break;  // an unclosed comment or tag takes the rest
    read = end + 1;
  }
  // The kept bytes lose their trailing spaces, and only those.
  while (write > 0 && data[write - 1] == ' ') --write;
  text.resize(write);
}

// The filters of applyBlankRules are these three rules, in this order.
static_assert(blankRules[0].pattern == "  " && blankRules[0].replacement == " ");
static_assert(blankRules[1].pattern == "\r\n " && blankRules[1].replacement == "\r\n");
static_assert(blankRules[2].pattern == "\r\n\r\n\r\n" && blankRules[2].replacement == "\r\n\r\n");

void applyBlankRules(std::string& text) {
  // The three rules as three filters in a row, each seeing the bytes that the
  // one before lets through; bytes only ever go, so they are kept in place.
  // Each rule, repeated until its pattern is gone, only shortens runs: of
  // spaces to one, of spaces after CR LF to none (a dropped space brings only
  // the next space of its run up to the LF), of CR LF pairs to two (a dropped
  // pair joins nothing new, since the bytes around a run stay). So each filter
  // decides every byte from the bytes it has let through before.
  char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t write = 0;
  bool spaceBefore = false;   // the first filter last let a space through
  char secondLast = '\0';     // the last two bytes the second filter let through
  char last = '\0';
  bool crPending = false;     // the third filter has just kept a CR
  std::size_t pairsBefore = 0;  // CR LF pairs that run up to that CR
  std::size_t pairs = 0;        // CR LF pairs that run up to the last byte
  for (std::size_t read = 0; read < size; ++read) {
    const char c = data[read];
    // Runs of spaces become one space: the rest of the run goes at once.
    if (c == ' ' && spaceBefore) {
      read = endOfSpaces(data, read + 1, size) - 1;
      continue;
    }
    spaceBefore = c == ' ';
    // A space right after CR LF goes.
    if (c == ' ' && secondLast == '\r' && last == '\n') continue;
    secondLast = last;
    last = c;
    // A third CR LF pair in a row goes: its CR was kept and is taken back.
    if (c == '\n' && crPending) {
      crPending = false;
      if (pairsBefore >= 2) {
        --write;
        pairs = pairsBefore;
        continue;
      }
      pairs = pairsBefore + 1;
    } else if (c == '\r') {
      crPending = true;
      pairsBefore = pairs;
      pairs = 0;
    } else {
      crPending = false;
      pairs = 0;
    }
    data[write++] = c;
  }
  text.resize(write);
}

std::string stripMarkup(std::string&& text, encoding::Encoding written) {
  // The argument's own storage, changed in place by every pass; only the
  // last tag pass may add a byte, so the text never needs a second copy.
  // The passes that stay apart: a hidden element is blanked at its end tag,
  // which may lie past any number of tags that the tag pass must not see;
  // the blank rules would make the tag pass decide every kept byte one at a
  // time where it now moves whole stretches, to save one move of them; the
  // entities must see the runs as the rules leave them, and collapseBlanks
  // the bytes they decode to.
  std::string work = std::move(text);
  prepareText(work);            // "&nbsp;", control bytes, blanks after "<",
                                // head, style and script elements
  removeCommentsAndTags(work);  // a space for each, CR LF before break tags
  applyBlankRules(work);        // spaces and empty lines
  decodeEntities(work, written);  // character references
  collapseBlanks(work);         // one byte per run of blanks, ends trimmed
  return work;
}

std::string stripMarkup(const std::string& text, encoding::Encoding written) {
  return stripMarkup(std::string(text), written);
}

}  // namespace unmarkify::markup
