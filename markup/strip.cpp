#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "markup/markup.hpp"
#include "markup/steps.hpp"

namespace markup {

namespace {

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

// The offset of the first byte at or after `at` that is not a space, or
// `size`. Eight bytes at a time: the blanked hidden elements leave long runs.
std::size_t endOfSpaces(const char* data, std::size_t at, std::size_t size) {
  constexpr std::uint64_t kEightSpaces = 0x2020202020202020;
  for (; size - at >= 8; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, data + at, 8);
    if (word != kEightSpaces) break;
  }
  while (at < size && data[at] == ' ') ++at;
  return at;
}

}  // namespace

std::string prepareText(const std::string& text) {
  const char* const data = text.data();
  const std::size_t size = text.size();
  // Each "<" gains a space, every other change shortens the text; markBreakTags
  // later puts at most two bytes more before each "<".
  const auto openings = static_cast<std::size_t>(std::count(text.begin(), text.end(), '<'));
  std::string output;
  output.reserve(size + 3 * openings);
  output.resize(size + openings);
  char* write = output.data();
  std::size_t at = 0;
  while (at < size) {
    const char c = data[at];
    if (c == '<') {
      *write++ = ' ';
      *write++ = '<';
      ++at;
      // The blanks after "<" go, whether they were spaces, control bytes or
      // "&nbsp;", so that a tag name follows its "<" directly. Dropping "< "
      // over and over only ever brings the next blank of the same run up to
      // the "<", so the whole run goes, and nothing else.
      while (at < size) {
        if (static_cast<unsigned char>(data[at]) <= ' ') {
          ++at;
        } else if (startsAt(data, size, at, kNbsp)) {
          at += kNbsp.size();
        } else {
          break;
        }
      }
    } else if (c == '&' && startsAt(data, size, at, kNbsp)) {
      *write++ = ' ';
      at += kNbsp.size();
    } else {
      *write++ = static_cast<unsigned char>(c) < ' ' ? ' ' : c;
      ++at;
    }
  }
  output.resize(static_cast<std::size_t>(write - output.data()));
  return output;
}

void blankHiddenElements(std::string& text) {
  char* const data = text.data();
  const std::size_t size = text.size();
  // For each name, the offset of the start tag whose end tag is awaited, or
  // kNone while a start tag is looked for. All names move forward over the same
  // "<" bytes, and at most one of them can match at any "<", so each blanking
  // lies wholly behind the bytes that any later match reads.
  std::array<std::size_t, hiddenElements.size()> startTag;
  startTag.fill(kNone);
  std::size_t at = 0;
  while (at < size) {
    const void* hit = std::memchr(data + at, '<', size - at);
    if (hit == nullptr) break;
    const std::size_t open = offsetOf(hit, data);
    at = open + 1;
    for (std::size_t k = 0; k < hiddenElements.size(); ++k) {
      const std::string_view name = hiddenElements[k];
      if (startTag[k] == kNone) {
        if (nameAt(data, size, open + 1, name)) {
          startTag[k] = open;
          break;
        }
        continue;
      }
      const std::size_t close = open + 2 + name.size();  // the ">" of "</name>"
      if (startsAt(data, size, open + 1, "/") && nameAt(data, size, open + 2, name) &&
          startsAt(data, size, close, ">")) {
        std::memset(data + startTag[k], ' ', close - startTag[k] + 1);
        startTag[k] = kNone;
        at = close + 1;
        break;
      }
    }
  }
}

namespace {

// Whether a "<" at `open` starts the lower-case or upper-case form of a break
// tag. It reads only the letters after the "<", so any other byte there (a
// "<", a CR, an LF) ends the match alike.
bool breakTagAt(const char* data, std::size_t size, std::size_t open) {
  return std::any_of(breakTags.begin(), breakTags.end(), [&](std::string_view name) {
    return startsAt(data, size, open + 1, name) || upperNameAt(data, size, open + 1, name);
  });
}

}  // namespace

void markBreakTags(std::string& text) {
  // Forward: rename "<he" and "<HE" (head, header, ...), which would otherwise
  // count as "h", and count the line breaks to put in.
  const std::size_t oldSize = text.size();
  std::size_t breaks = 0;
  for (std::size_t at = 0; at < oldSize;) {
    const void* hit = std::memchr(text.data() + at, '<', oldSize - at);
    if (hit == nullptr) break;
    const std::size_t open = offsetOf(hit, text.data());
    at = open + 1;
    if (startsAt(text.data(), oldSize, open + 1, "he") || startsAt(text.data(), oldSize, open + 1, "HE")) {
      text[open + 1] = 'm';
      text[open + 2] = 'e';
      at = open + 3;
    } else if (breakTagAt(text.data(), oldSize, open)) {
      ++breaks;
    }
  }
  // A CR LF put in before a "<" neither splits nor forms any "<" followed by
  // letters, so every later replacement finds the same tags as the first: one
  // test per "<" decides it, and no name of the list begins another, so a tag
  // gets one line break at most.
  if (breaks == 0) return;
  // Backward: move each stretch that starts with a "<" to its final place,
  // then put CR LF before it when it is a break tag. The letters after the "<"
  // have already moved with it, so the test reads them there.
  text.resize(oldSize + 2 * breaks);
  char* const data = text.data();
  const std::size_t newSize = text.size();
  std::size_t from = oldSize;  // the stretch to move ends here ...
  std::size_t to = newSize;    // ... and is to end here
  while (breaks > 0) {
    std::size_t open = from - 1;
    while (data[open] != '<') --open;  // a break is left, so a "<" is
    const std::size_t length = from - open;
    std::memmove(data + to - length, data + open, length);
    from = open;
    to -= length;
    if (breakTagAt(data, newSize, to)) {
      data[--to] = '\n';
      data[--to] = '\r';
      --breaks;
    }
  }
}

void removeComments(std::string& text) {
  static constexpr std::string_view kOpening = "<!--";
  static constexpr std::string_view kClosing = "-->";
  char* const data = text.data();
  const std::size_t size = text.size();
  // The bytes kept so far are data[0, write) and hold no opening; the bytes
  // still to read are data[read, size). Together they are the text as it
  // stands after the deletions made so far, so its first opening either lies
  // across the junction of the two or wholly in the bytes still to read.
  std::size_t write = 0;
  std::size_t read = 0;
  for (;;) {
    // How many bytes of an opening the kept bytes end with, the rest of it
    // starting the bytes still to read. At most one split can hold, since the
    // last kept byte tells the split.
    std::size_t split = 0;
    for (std::size_t kept = kOpening.size() - 1; kept > 0 && split == 0; --kept) {
      if (write >= kept && std::memcmp(data + write - kept, kOpening.data(), kept) == 0 &&
          startsAt(data, size, read, kOpening.substr(kept))) {
        split = kept;
      }
    }
    std::size_t afterOpening = 0;  // the offset just past the opening
    if (split > 0) {
      write -= split;
      afterOpening = read + kOpening.size() - split;
    } else {
      const std::size_t opening = std::string_view(data, size).find(kOpening, read);
      const std::size_t keep = (opening == kNone ? size : opening) - read;
      if (write != read) std::memmove(data + write, data + read, keep);
      write += keep;
      if (opening == kNone) break;
      afterOpening = opening + kOpening.size();
    }
    // The closing may use the opening's two dashes, which directly precede
    // afterOpening; its ">" is then the first byte after the opening, or the
    // second when the first is a dash.
    std::size_t closingEnd = kNone;  // the offset of the closing's ">"
    if (startsAt(data, size, afterOpening, ">")) {
      closingEnd = afterOpening;
    } else if (startsAt(data, size, afterOpening, "->")) {
      closingEnd = afterOpening + 1;
    } else {
      const std::size_t closing = std::string_view(data, size).find(kClosing, afterOpening);
      if (closing != kNone) closingEnd = closing + kClosing.size() - 1;
    }
    if (closingEnd == kNone) break;  // an unclosed comment takes the rest with it
    read = closingEnd + 1;
  }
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

std::string stripMarkup(const std::string& text, Encoding encoding) {
  if (text.empty()) return {};
  try {
    // One working text, changed in place after the first pass.
    std::string work = prepareText(text);  // "&nbsp;", control bytes, "<" spacing
    blankHiddenElements(work);             // head, style and script elements
    markBreakTags(work);                   // "<he" renamed, CR LF before break tags
    removeComments(work);                  // comments, an unclosed one to the end
    dropSpans(work, '<', '>');             // tags, then trailing spaces
    applyBlankRules(work);                 // spaces and empty lines
    decodeEntities(work, encoding);        // character references
    collapseBlanks(work);                  // one byte per run of blanks, ends trimmed
    return work;
  } catch (const std::bad_alloc&) {
    // Like every text operation that gets no storage: the empty text, and
    // the batch goes on.
    return {};
  }
}

}  // namespace markup
