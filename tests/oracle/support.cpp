/*
 * Supplies test inputs and the tools to report on them. Two generators build random documents and
 * tag soup from the draws of a Random, shrink cuts a failing input down, and corpusPages and
 * readCases load inputs from disk. The escaped form ties the text side together: escaped writes
 * arbitrary bytes as one printable line, and unescaped, which readCases uses for inputs and
 * expected outputs, turns such a line back into bytes.
 */
#include "tests/oracle/support.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

namespace oracle {

// Bytes outside 0x20 to 0x7E without a short form become two hex digits: 0xE9 gives "\xE9", from
// 0xE9 >> 4 = 14 and 0xE9 & 0xF = 9. The unsigned copy matters here, as a negative char would
// index outside kHex. Spaces stay as they are, also at the end.
std::string escaped(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      case '\\': out += "\\\\"; break;
      default:
        if (b >= 0x20 && b < 0x7F) {
          out += c;
        } else {
          out += "\\x";
          out += kHex[b >> 4];
          out += kHex[b & 0xF];
        }
    }
  }
  return out;
}

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// Inverse of escaped. On a lone final backslash, an unknown escape or a bad hex digit it clears ok
// and returns what was decoded up to there, so callers must look at ok before using the result.
std::string unescaped(const std::string& line, bool& ok) {
  ok = true;
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\') {
      out += line[i];
      continue;
    }
    if (++i == line.size()) {
      ok = false;
      break;
    }
    switch (line[i]) {
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case '0': out += '\0'; break;
      case '\\': out += '\\'; break;
      case 'x': {
        // Takes exactly two digits, in either case: "\x414" is "A" (4 * 16 + 1 = 65) followed by
        // the character "4". A digit past the end of the line counts as invalid instead of being
        // read.
        const int high = i + 1 < line.size() ? hexValue(line[i + 1]) : -1;
        const int low = i + 2 < line.size() ? hexValue(line[i + 2]) : -1;
        if (high < 0 || low < 0) {
          ok = false;
          return out;
        }
        out += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default:
        ok = false;
        return out;
    }
  }
  return out;
}

// The SplitMix64 scheme: the state only advances by a constant, wrapping at 64 bits, and the
// mixing works on the copy z. The same starting state therefore repeats the same sequence, which
// makes a random failure reproducible.
std::uint64_t Random::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Gives 0 to bound - 1. A bound of 0 gives 0 without drawing, so the sequence does not move on.
std::size_t Random::below(std::size_t bound) {
  return bound == 0 ? 0 : static_cast<std::size_t>(next() % bound);
}

namespace {

using namespace std::string_view_literals;

using Pieces = std::vector<std::string_view>;

const Pieces kWords = {"a", "b", "x", "Tom", "AT", "T", "amp", "lt", "gt", "eacute", "mp", "word", "1", "65"};

// The NUL piece needs the sv suffix: built from a plain literal, the view would end at the NUL and
// be empty.
const Pieces kBlanks = {" ",      "  ",     "\t",   "\r",   "\n",   "\r\n", "\r\n\r\n", "\r\n ",
                        "\0"sv,   "\x01",   "\x1F", "\x7F", "\xA0", "\xFF", "\x80",     "\xE9",
                        "\x8E",   " \r\n ", "\v",   "\f"};

const Pieces kTags = {"<",       ">",        "<p>",      "<P>",        "<Pre>",    "<b>",        "</b>",
                      "<br>",    "<BR/>",    "<Br>",     "<tr>",       "<TR>",     "<Tr>",       "<li>",
                      "<LI>",    "<dt>",     "<DT>",     "<dd>",       "<DD>",     "<option>",   "<OPTION>",
                      "<text>",  "<TEXTAREA>", "<block>", "<BLOCKQUOTE>", "<Block>", "<h1>",     "<H2>",
                      "<hr>",    "<he",      "<HE",      "<He",        "<hE",      "<header>",   "<HEADER>",
                      "< p>",    "<  br>",   "<\tb>",    "<\r\nh1>",   "< ",       "<&nbsp;p>",  "<<",
                      ">>",      "<a href=\"x\">", "</a>", "<me>",     "<img src=x>"};

// In "<!-->" and "<!--->" the closing shares hyphens with the opening. The nested piece forms a
// new opening once its inner comment is deleted.
const Pieces kComments = {"<!--", "-->",   "<!-- x -->", "<!-->", "<!--->", "<!",       "--",  "-",
                          "!--",  "->",    "<!<!--x-->--y-->", "<!-- a > b -->", "<!-- <script> -->",
                          "<!---->", "--->"};

// Bits of comment openings and closings, so that a deletion often leaves the
// parts of an opening on its two sides.
const Pieces kCommentBits = {"<", "!", "-", ">", "<!", "--", "!--", "<!-", "<!--", "-->", "->", "x", " "};

// Bits of blank runs for the blank rules and the final collapse.
const Pieces kBlankBits = {" ", "\r", "\n", "\r\n", "\r\n", "\r\n ", "x"};

// The last names only begin like a hidden element: "<scripts>" is found by a search for "<script",
// but "</scripts>" does not match "</script>".
const Pieces kHidden = {"head",   "HEAD",   "Head",   "hEaD",   "style",     "STYLE", "Style",
                        "script", "SCRIPT", "Script", "scripts", "headline", "styles"};

// Includes pairs around the limits of decodeEntities: in "&abcdefg;" the ";" is 8 places after the
// "&" and is accepted, in "&abcdefgh;" it is 9 and is not. "&at;" and "&nt;" pair an ending with a
// letter its group lacks.
const Pieces kEntities = {
    "&",        "&amp;",     "&amp",    "&lt;",     "&gt;",     "&LT;",      "&nbsp;",   "&NBSP;",
    "&Nbsp;",   "&nbsp",     "&#",      "&#;",      "&#65;",    "&#650;",    "&#x41;",   "&#-1;",
    "&#1e2;",   "&#&H41;",   "&#65.5;", "&#66.5;",  "&# 65;",   "&#9e9999;", "&#321;",   "&#8364;",
    "&quot;",   "&copy;",    "&ycirc;", "&Ycirc;",  "&at;",     "&nt;",      "&T;",      "&&",
    ";",        "&abcdefg;", "&abcdefgh;", "&euro;", "&foo;",   "&a;",       "&#13;",    "&#10;",
    "&#32;",    "&#9;",      "&#60;p&#62;", "&amp;amp;", "&&amp;", "&#1.5;",  "&#0;",     "&#256;",
    "&#-2;",    "&#&HFFFF;", "&#4294967295;", "&#;x&#65;", "& Jerry;", "&ampersand", "&#13;&#10;"};

// The list must not be empty: below(0) would still give index 0.
std::string_view pick(Random& random, const Pieces& pieces) { return pieces[random.below(pieces.size())]; }

std::string inRandomCase(Random& random, std::string_view word) {
  std::string out(word);
  const std::size_t mode = random.below(3);  // as written, upper, mixed
  for (char& c : out) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter) continue;
    // Clearing bit 0x20 turns "a" (0x61) into "A" (0x41) and leaves capitals alone, so a word
    // written in capitals stays so in every mode. The letter test above protects digits, which the
    // mask would change.
    if (mode == 1 || (mode == 2 && random.chance(50))) c = static_cast<char>(c & ~0x20);
  }
  return out;
}

// One row of the entity table, as written or with its base letter swapped for
// another one, so that endings meet letters their group lacks.
std::string namedEntity(Random& random) {
  // "x" and "X" are not in kBaseLetters, so with them the table lookup finds no value whatever the
  // ending.
  static constexpr std::string_view kBases = "AaEeIiOoUuYyNnCcsTtrclgqxX";
  static constexpr std::array<std::string_view, 22> kEndings = {
      "acute;", "grave;", "tilde;", "circ;", "uml;", "cedil;", "slash;", "ring;", "Elig;", "elig;", "zlig;",
      "TH;",    "th;",    "HORN;",  "horn;", "eg;",  "opy;",   "t;",     "mp;",   "rade;", "bsp;",  "uot;"};
  std::string out = "&";
  out += kBases[random.below(kBases.size())];
  std::string ending(kEndings[random.below(kEndings.size())]);
  if (random.chance(20)) ending.pop_back();  // no ";" after it
  return out += ending;
}

// The end tag may be absent, or spoiled by a space after "</" or before ">", so that the exact
// "</script>" is not there to be found. Its case is drawn separately from that of the start tag.
std::string hiddenElement(Random& random) {
  const std::string name(pick(random, kHidden));
  std::string out = "<";
  out += inRandomCase(random, name);
  if (random.chance(50)) out += " id=x";
  out += ">";
  out += pick(random, random.chance(50) ? kWords : kTags);
  if (random.chance(70)) {
    out += random.chance(85) ? "</" : "</ ";
    out += inRandomCase(random, name);
    out += random.chance(85) ? ">" : " >";
  }
  return out;
}

}  // namespace

std::string randomDocument(Random& random, std::size_t fragments) {
  // Each document leans towards a few kinds of pieces, so that long runs of one
  // construct (blanks, comments, entities) turn up as well as mixtures.
  std::array<std::size_t, 10> weights{};
  for (auto& weight : weights) weight = random.below(4) == 0 ? 0 : 1 + random.below(10);
  // Keeps the total above 0 even if every weight was drawn as 0; otherwise the walk below would
  // run off the array.
  weights[0] += 1;
  std::size_t total = 0;
  for (const auto weight : weights) total += weight;

  std::string doc;
  const std::size_t count = random.below(fragments + 1);
  for (std::size_t i = 0; i < count; ++i) {
    // Walks the weights until the roll falls inside one. With weights 3, 0, 5 a roll of 3 leaves 0
    // after the first, passes the second because 0 >= 0, and stops at the third. A weight of 0 is
    // thus never chosen.
    std::size_t roll = random.below(total);
    std::size_t kind = 0;
    while (roll >= weights[kind]) roll -= weights[kind++];
    switch (kind) {
      case 0: doc += pick(random, kWords); break;
      case 1: doc += pick(random, kBlanks); break;
      case 2: doc += pick(random, kTags); break;
      case 3: doc += pick(random, kComments); break;
      case 4: doc += hiddenElement(random); break;
      case 5: doc += pick(random, kEntities); break;
      case 6: doc += namedEntity(random); break;
      case 7: doc += pick(random, kCommentBits); break;
      case 8: doc += pick(random, kBlankBits); break;
      default: doc += static_cast<char>(random.below(256)); break;
    }
  }
  return doc;
}

namespace {

constexpr std::array<std::string_view, 44> kSoupNames{
    "div",   "p",      "b",       "a",     "i",     "font",   "span",     "table",  "tr",    "td",    "th",
    "tbody", "caption", "li",     "ul",    "dl",    "dd",     "select",   "option", "optgroup", "details",
    "summary", "pre",  "br",      "template", "svg", "math", "textarea", "script", "style", "body",
    "html",  "head",   "form",    "button", "dialog", "nobr", "h1",       "em",     "col",   "title",
    "frameset", "input", "foreignObject"};
// The empty entries leave a third of the start tags without an attribute.
constexpr std::array<std::string_view, 9> kSoupAttributes{
    "", "", "", " style=\"display:none\"", " hidden", " open", " style=\"visibility:hidden\"",
    " style=\"display:block\"", " style=\"display:table-cell\""};
constexpr std::array<std::string_view, 6> kSoupTexts{"word", " ", "\n", "two words", " \t x ", "&amp;y"};

}  // namespace

// Start and end tags are drawn independently, so elements overlap, stay open or are closed without
// having been opened. A count of 0 gives an empty page.
std::string randomTagSoup(Random& random, std::size_t pieces) {
  std::string page;
  for (std::size_t i = random.below(pieces + 1); i > 0; --i) {
    const std::string_view name = kSoupNames[random.below(kSoupNames.size())];
    switch (random.below(3)) {
      case 0:
        page.append("<").append(name).append(kSoupAttributes[random.below(kSoupAttributes.size())]).append(">");
        break;
      case 1: page.append("</").append(name).append(">"); break;
      default: page.append(kSoupTexts[random.below(kSoupTexts.size())]); break;
    }
  }
  return page;
}

// Expects an input that already fails, since it is not tested first, and a predicate that answers
// the same each time. Chunks start at half the length and are halved only after a pass that
// removed nothing. For inputs of two bytes or more, the result is one where taking out any single
// byte makes the failure go away.
std::string shrink(std::string input, const std::function<bool(const std::string&)>& fails) {
  for (std::size_t chunk = input.size() / 2; chunk > 0;) {
    bool removed = false;
    for (std::size_t at = 0; at < input.size();) {
      std::string candidate = input;
      candidate.erase(at, chunk);
      if (fails(candidate)) {
        input = std::move(candidate);
        removed = true;
      } else {
        // Advances only when the chunk has to stay; after a removal the next bytes have already
        // moved to this position.
        at += chunk;
      }
    }
    if (!removed) chunk /= 2;
  }
  return input;
}

// With the error code, a directory that cannot be opened gives an empty list instead of an
// exception, so callers should check for one. The order of the pages is whatever the file system
// yields. Binary mode keeps their line ends.
std::vector<Page> corpusPages() {
  const std::filesystem::path corpus = UNMARKIFY_CORPUS_DIR;
  std::vector<Page> pages;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(corpus, error)) {
    if (entry.path().extension() != ".html") continue;
    std::ifstream file(entry.path(), std::ios::binary);
    pages.push_back({entry.path().filename().string(),
                     std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>())});
  }
  return pages;
}

// A made-up value function that reaches each kind of result by the length of the name, its ";"
// included: "&amp;" passes "mp;" and gives "a", "&copy;" passes "opy;" and gives "&", "&lt;"
// passes "t;" and has no value.
std::optional<char> mixedValue(char first, std::string_view name) {
  switch (name.size() % 3) {
    case 0:
      return first;
    case 1:
      return '&';
    default:
      return std::nullopt;
  }
}

// Reads cases of four lines: a title after "# ", the escaped input, a line with only ".", and the
// escaped output. Lines in square brackets set the section for the cases after them. Problems are
// collected and reading goes on, so one run reports them all; a case with a bad escape is still
// returned, and callers must check problems as well.
std::vector<Case> readCases(const std::string& path, std::vector<std::string>& problems) {
  std::ifstream file(path, std::ios::binary);
  if (!file.good()) problems.push_back("cannot read " + path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);

  std::vector<Case> cases;
  std::string section;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string where = "line " + std::to_string(i + 1) + ": ";
    for (const char c : line) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x20 || b > 0x7E) problems.push_back(where + "unescaped byte " + std::to_string(b));
    }
    if (!line.empty() && line.back() == ' ') problems.push_back(where + "write a final space as \\x20");
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    if (line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    // The length test has to precede the look at lines[i + 2]. An empty output at the end of the
    // file still needs its own line end, or the fourth line is missing. Only this one line is
    // skipped, so the rest of a broken case may be reported too.
    if (line.rfind("# ", 0) != 0 || i + 3 >= lines.size() || lines[i + 2] != ".") {
      problems.push_back(where + "expected a case: title, input, \".\", output");
      continue;
    }
    Case c;
    c.line = static_cast<int>(i + 1);
    c.section = section;
    c.title = line.substr(2);
    bool inputOk = false;
    bool expectedOk = false;
    c.input = unescaped(lines[i + 1], inputOk);
    c.expected = unescaped(lines[i + 3], expectedOk);
    if (!inputOk || !expectedOk) problems.push_back(where + "bad escape");
    cases.push_back(c);
    // With the loop's own step this passes all four lines, so an input or output may be empty or
    // begin with "//" without being skipped as a comment.
    i += 3;
  }
  return cases;
}

}  // namespace oracle
