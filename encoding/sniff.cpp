#include "encoding/sniff.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "text/utf8.hpp"

namespace unmarkify::encoding {

namespace {

constexpr std::size_t kPrescanLength = 1024;
// The longest attribute name and value kept: past the prescan's bytes a tag
// can be as long as the page, and no name or encoding is this long.
constexpr std::size_t kLongestKept = 1024;

bool space(unsigned char c) { return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20; }
bool letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lowered(unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 0x20 : c); }

// Only the text is lowered, so the pattern must be in lower case already. The offset must not
// exceed the text's size, or the subtraction would wrap round.
bool startsCaseless(std::string_view text, std::size_t at, std::string_view lower) {
  if (text.size() - at < lower.size()) return false;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    if (lowered(static_cast<unsigned char>(text[at + i])) != lower[i]) return false;
  }
  return true;
}

// "extracting a character encoding from a meta element": the encoding that
// "charset=" names in a content attribute's value.
std::optional<Encoding> encodingInContent(std::string_view content) {
  std::size_t position = 0;
  for (;;) {
    std::size_t found = std::string_view::npos;
    for (std::size_t i = position; i + 7 <= content.size(); ++i) {
      if (startsCaseless(content, i, "charset")) {
        found = i;
        break;
      }
    }
    if (found == std::string_view::npos) return std::nullopt;
    position = found + 7;
    while (position < content.size() && space(static_cast<unsigned char>(content[position]))) ++position;
    if (position < content.size() && content[position] == '=') break;
  }
  ++position;
  while (position < content.size() && space(static_cast<unsigned char>(content[position]))) ++position;
  if (position == content.size()) return std::nullopt;
  const char first = content[position];
  if (first == '"' || first == '\'') {
    const std::size_t end = content.find(first, position + 1);
    if (end == std::string_view::npos) return std::nullopt;
    return encodingForLabel(content.substr(position + 1, end - position - 1));
  }
  std::size_t end = position;
  while (end < content.size() && !space(static_cast<unsigned char>(content[end])) && content[end] != ';') ++end;
  return encodingForLabel(content.substr(position, end - position));
}

struct Attribute {
  std::string name;
  std::string value;
};

// The prescan's reading of bytes: running out of them ends it with no
// answer from the <meta> elements, which OutOfBytes carries out of any depth.
struct OutOfBytes {};

// The tags that leave a page in its head for the head scan: their start and
// end tags (the start tags of html and head too), as Chromium lists them.
bool keepsHead(std::string_view name, bool end) {
  for (const std::string_view listed : {"script", "noscript", "style", "link", "meta", "object", "title", "base"}) {
    if (name == listed) return true;
  }
  return !end && (name == "html" || name == "head");
}

// Elements whose content is text, not tags, to the head scan.
bool holdsText(std::string_view name) {
  for (const std::string_view listed : {"script", "style", "title", "textarea", "xmp", "iframe", "noframes"}) {
    if (name == listed) return true;
  }
  return false;
}

class Scanner {
 public:
  explicit Scanner(std::string_view bytes) : bytes_(bytes) {}

  // The prescan, over all of bytes.
  std::optional<Encoding> run();
  // The head scan: on past the prescan's bytes while the page is in its
  // head.
  std::optional<Encoding> runHead();

 private:
  unsigned char at(std::size_t position) const {
    if (position >= limit_) throw OutOfBytes();
    return static_cast<unsigned char>(bytes_[position]);
  }
  // The byte at the position, letters lowered.
  char lowerAt(std::size_t position) const { return lowered(at(position)); }
  // Moves the position to the first byte at or after it that the test takes.
  template <typename Test>
  void advanceTo(Test test) {
    while (!test(at(position_))) ++position_;
  }
  std::optional<Attribute> attribute();
  std::optional<Encoding> meta();
  // The tag name at the position, letters lowered; the position after it.
  std::string tagName();
  void skipComment();
  // Past the end tag of the element `name` that holds text.
  void skipText(std::string_view name);

  std::string_view bytes_;
  // How far it may read: the head scan stops at the first 1,024 bytes once
  // the head has ended, even inside a tag that never closes.
  std::size_t limit_ = bytes_.size();
  std::size_t position_ = 0;
};

// "get an attribute": a name and a value, letters lowered, quoted or not;
// nothing at the tag's ">".
std::optional<Attribute> Scanner::attribute() {
  while (space(at(position_)) || at(position_) == '/') ++position_;
  if (at(position_) == '>') return std::nullopt;
  Attribute attribute;
  for (;; ++position_) {
    const unsigned char c = at(position_);
    if (c == '=' && !attribute.name.empty()) {
      ++position_;
      break;
    }
    if (space(c)) {
      while (space(at(position_))) ++position_;
      if (at(position_) != '=') return attribute;
      ++position_;
      break;
    }
    if (c == '/' || c == '>') return attribute;
    if (attribute.name.size() < kLongestKept) attribute.name.push_back(lowered(c));
  }
  while (space(at(position_))) ++position_;
  const unsigned char first = at(position_);
  if (first == '"' || first == '\'') {
    for (++position_; at(position_) != first; ++position_) {
      if (attribute.value.size() < kLongestKept) attribute.value.push_back(lowerAt(position_));
    }
    ++position_;
    return attribute;
  }
  if (first == '>') return attribute;
  for (;; ++position_) {
    const unsigned char c = at(position_);
    if (space(c) || c == '>') return attribute;
    if (attribute.value.size() < kLongestKept) attribute.value.push_back(lowered(c));
  }
}

// A <meta> tag's attributes, the position at the space or "/" after its
// name: the encoding it declares, if it declares one.
std::optional<Encoding> Scanner::meta() {
  std::vector<std::string> names;
  bool gotPragma = false;
  std::optional<bool> needPragma;
  std::optional<Encoding> charset;
  bool charsetFailed = false;
  while (const std::optional<Attribute> attribute = this->attribute()) {
    bool seen = false;
    for (const std::string& name : names) seen = seen || name == attribute->name;
    if (seen) continue;
    names.push_back(attribute->name);
    if (attribute->name == "http-equiv") {
      if (attribute->value == "content-type") gotPragma = true;
    } else if (attribute->name == "content") {
      const std::optional<Encoding> found = encodingInContent(attribute->value);
      if (found && !charset && !charsetFailed) {
        charset = found;
        needPragma = true;
      }
    } else if (attribute->name == "charset") {
      charset = encodingForLabel(attribute->value);
      charsetFailed = !charset;
      needPragma = false;
    }
  }
  if (!needPragma || (*needPragma && !gotPragma) || !charset) return std::nullopt;
  if (*charset == Encoding::utf16be || *charset == Encoding::utf16le) return Encoding::utf8;
  if (*charset == Encoding::xUserDefined) return Encoding::windows1252;
  return charset;
}

std::optional<Encoding> Scanner::run() {
  for (;; ++position_) {
    if (at(position_) != '<') continue;
    if (startsCaseless(bytes_, position_, "<!--")) {
      skipComment();
    } else if (startsCaseless(bytes_, position_, "<meta") && (space(at(position_ + 5)) || at(position_ + 5) == '/')) {
      position_ += 5;
      if (const std::optional<Encoding> found = meta()) return found;
    } else if (letter(at(position_ + 1)) || (at(position_ + 1) == '/' && letter(at(position_ + 2)))) {
      advanceTo([](unsigned char c) { return space(c) || c == '>'; });
      while (attribute()) {
      }
    } else if (at(position_ + 1) == '!' || at(position_ + 1) == '/' || at(position_ + 1) == '?') {
      advanceTo([](unsigned char c) { return c == '>'; });
    }
  }
}

// From a "<!--" to the end of the first "-->", whose dashes may be those of
// the "<!--".
void Scanner::skipComment() {
  position_ += 2;
  while (!(at(position_) == '-' && at(position_ + 1) == '-' && at(position_ + 2) == '>')) ++position_;
  position_ += 2;
}

std::string Scanner::tagName() {
  std::string name;
  for (; !space(at(position_)) && at(position_) != '/' && at(position_) != '>'; ++position_) {
    name.push_back(lowerAt(position_));
  }
  return name;
}

void Scanner::skipText(std::string_view name) {
  for (;; ++position_) {
    if (at(position_) != '<' || at(position_ + 1) != '/' || !startsCaseless(bytes_, position_ + 2, name)) continue;
    const unsigned char after = at(position_ + 2 + name.size());
    if (space(after) || after == '/' || after == '>') return;
  }
}

// Chromium reads on past the prescan's bytes for a <meta> while the page
// is still in its head, by its tags: any other start or end tag ends the
// head (text does not), and so does </head>. The text of a script, a
// style or a title is read as text, not tags.
std::optional<Encoding> Scanner::runHead() {
  bool inHead = true;
  for (;; ++position_) {
    if (!inHead && position_ >= kPrescanLength) return std::nullopt;
    if (at(position_) != '<') continue;
    if (startsCaseless(bytes_, position_, "<!--")) {
      skipComment();
    } else if (letter(at(position_ + 1)) || (at(position_ + 1) == '/' && letter(at(position_ + 2)))) {
      const bool end = at(position_ + 1) == '/';
      position_ += end ? 2 : 1;
      const std::string name = tagName();
      inHead = inHead && keepsHead(name, end);
      if (!inHead) limit_ = std::min(limit_, std::max(kPrescanLength, position_));
      if (!end && name == "meta") {
        if (const std::optional<Encoding> found = meta()) return found;
      } else {
        while (attribute()) {
        }
      }
      if (!end && holdsText(name)) skipText(name);
    } else if (at(position_ + 1) == '!' || at(position_ + 1) == '/' || at(position_ + 1) == '?') {
      advanceTo([](unsigned char c) { return c == '>'; });
    }
  }
}

// "get an XML encoding": the encoding an XML declaration at the start of
// the page names.
std::optional<Encoding> xmlEncoding(std::string_view bytes) {
  if (!bytes.starts_with("<?xml")) return std::nullopt;
  const std::size_t end = bytes.find('>');
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view declaration = bytes.substr(0, end);
  std::size_t position = std::string_view::npos;
  for (std::size_t i = 5; i + 8 <= declaration.size(); ++i) {
    if (startsCaseless(declaration, i, "encoding")) {
      position = i + 8;
      break;
    }
  }
  if (position == std::string_view::npos) return std::nullopt;
  const auto skipSpace = [&] {
    while (position < declaration.size() && space(static_cast<unsigned char>(declaration[position]))) ++position;
  };
  skipSpace();
  if (position >= declaration.size() || declaration[position] != '=') return std::nullopt;
  ++position;
  skipSpace();
  if (position >= declaration.size() || (declaration[position] != '"' && declaration[position] != '\'')) {
    return std::nullopt;
  }
  const std::size_t close = declaration.find(declaration[position], position + 1);
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view name = declaration.substr(position + 1, close - position - 1);
  for (const char c : name) {
    if (static_cast<unsigned char>(c) <= 0x20) return std::nullopt;
  }
  const std::optional<Encoding> found = encodingForLabel(name);
  if (found == Encoding::utf16be || found == Encoding::utf16le) return Encoding::utf8;
  return found;
}

}  // namespace

std::optional<ByteOrderMark> byteOrderMark(std::string_view page) {
  // The three marks differ in their first byte, so the order of these tests does not matter.
  if (page.starts_with("\xEF\xBB\xBF")) return ByteOrderMark{Encoding::utf8, 3};
  if (page.starts_with("\xFE\xFF")) return ByteOrderMark{Encoding::utf16be, 2};
  if (page.starts_with("\xFF\xFE")) return ByteOrderMark{Encoding::utf16le, 2};
  return std::nullopt;
}

std::optional<Encoding> prescan(std::string_view page) {
  const std::string_view bytes = page.substr(0, kPrescanLength);
  // A UTF-16 page's XML declaration, whatever encoding it names.
  if (bytes.starts_with(std::string_view("<\0?\0x\0", 6))) return Encoding::utf16le;
  // The explicit length keeps the NUL bytes. Built from the literal alone this view would be
  // empty, and every page starts with an empty text.
  if (bytes.starts_with(std::string_view("\0<\0?\0x", 6))) return Encoding::utf16be;
  try {
    return Scanner(bytes).run();
  } catch (const OutOfBytes&) {
    // Reached whenever no <meta> gave an encoding, since run() never returns without one. The
    // declaration must close within the same 1,024 bytes.
    return xmlEncoding(bytes);
  }
}

std::optional<Encoding> headScan(std::string_view page) {
  try {
    return Scanner(page).runHead();
  } catch (const OutOfBytes&) {
    return std::nullopt;
  }
}

Sniffed sniff(std::string_view page, std::optional<Encoding> given) {
  if (const std::optional<ByteOrderMark> mark = byteOrderMark(page)) {
    return {mark->encoding, Source::byteOrderMark, mark->length};
  }
  if (given) return {*given, Source::given, 0};
  if (const std::optional<Encoding> declared = prescan(page)) return {*declared, Source::declared, 0};
  if (const std::optional<Encoding> declared = headScan(page)) return {*declared, Source::declaredInHead, 0};
  if (text::isUtf8(page)) return {Encoding::utf8, Source::wellFormed, 0};
  return {Encoding::windows1252, Source::fallback, 0};
}

}  // namespace unmarkify::encoding
