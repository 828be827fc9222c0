#include "visible/input_stream.hpp"

#include "text/utf8.hpp"
#include "text/windows1252.hpp"

namespace visible {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void append(std::string& out, char32_t code) {
  char bytes[4];
  out.append(bytes, text::writeUtf8(code, bytes));
}

// The Encoding standard's UTF-8 decoder: the bytes of a sequence that
// breaks off give one U+FFFD, and the byte that broke it is read again.
std::string repairedUtf8(std::string_view page) {
  std::string out;
  out.reserve(page.size() + page.size() / 8);
  char32_t code = 0;
  int needed = 0;
  int seen = 0;
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  for (std::size_t i = 0; i < page.size(); ++i) {
    const auto b = static_cast<unsigned char>(page[i]);
    if (needed == 0) {
      if (b < 0x80) {
        out.push_back(static_cast<char>(b));
      } else if (b >= 0xC2 && b <= 0xDF) {
        needed = 1;
        code = b & 0x1F;
      } else if (b >= 0xE0 && b <= 0xEF) {
        if (b == 0xE0) lower = 0xA0;
        if (b == 0xED) upper = 0x9F;
        needed = 2;
        code = b & 0xF;
      } else if (b >= 0xF0 && b <= 0xF4) {
        if (b == 0xF0) lower = 0x90;
        if (b == 0xF4) upper = 0x8F;
        needed = 3;
        code = b & 0x7;
      } else {
        append(out, kReplacement);
      }
      continue;
    }
    if (b < lower || b > upper) {
      code = 0;
      needed = seen = 0;
      lower = 0x80;
      upper = 0xBF;
      append(out, kReplacement);
      --i;  // read again
      continue;
    }
    lower = 0x80;
    upper = 0xBF;
    code = (code << 6) | (b & 0x3F);
    if (++seen == needed) {
      append(out, code);
      code = 0;
      needed = seen = 0;
    }
  }
  if (needed != 0) append(out, kReplacement);
  return out;
}

std::string fromWindows1252(std::string_view page) {
  std::string out;
  out.reserve(page.size() + page.size() / 4);
  for (const char c : page) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out.push_back(c);
    } else {
      append(out, text::windows1252Character(b));
    }
  }
  return out;
}

}  // namespace

void preprocessNewlines(std::string& stream) {
  std::size_t at = stream.find('\r');
  if (at == std::string::npos) return;
  std::size_t write = at;
  for (std::size_t read = at; read < stream.size(); ++read) {
    const char c = stream[read];
    if (c != '\r') {
      stream[write++] = c;
      continue;
    }
    stream[write++] = '\n';
    if (read + 1 < stream.size() && stream[read + 1] == '\n') ++read;
  }
  stream.resize(write);
}

std::string inputStream(std::string page, unmarkify::Encoding encoding) {
  const bool wellFormed = encoding != unmarkify::Encoding::windows1252 && text::isUtf8(page);
  const bool utf8 = encoding == unmarkify::Encoding::utf8 || (encoding == unmarkify::Encoding::automatic && wellFormed);
  std::string stream;
  if (utf8 && wellFormed) {
    stream = std::move(page);
    if (stream.starts_with("\xEF\xBB\xBF")) stream.erase(0, 3);
  } else {
    std::string_view bytes(page);
    if (utf8 && bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    stream = utf8 ? repairedUtf8(bytes) : fromWindows1252(bytes);
    std::string().swap(page);
  }
  preprocessNewlines(stream);
  return stream;
}

}  // namespace visible
