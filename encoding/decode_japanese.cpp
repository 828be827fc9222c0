// The decoders of EUC-JP, ISO-2022-JP and Shift_JIS.
#include "encoding/decoders.hpp"
#include "encoding/index_tables.hpp"
#include "encoding/lead_byte_decoder.hpp"

namespace unmarkify::encoding {

std::string decodeEucJp(std::string_view page) {
  bool jis0212 = false;
  const auto first = [](unsigned char b, std::string& out) {
    if (b == 0x8E || b == 0x8F || inRange(b, 0xA1, 0xFE)) return true;
    appendError(out);
    return false;
  };
  const auto second = [&jis0212](unsigned char lead, unsigned char b, std::string& out) {
    if (lead == 0x8E && inRange(b, 0xA1, 0xDF)) {
      appendUtf8(out, 0xFF61 - 0xA1 + b);  // halfwidth katakana
      return Second::written;
    }
    if (lead == 0x8F && inRange(b, 0xA1, 0xFE)) {
      jis0212 = true;
      return Second::lead;
    }
    char16_t code = 0;
    if (inRange(lead, 0xA1, 0xFE) && inRange(b, 0xA1, 0xFE)) {
      code = (jis0212 ? kJis0212 : kJis0208)[(lead - 0xA1) * 94 + b - 0xA1];
    }
    jis0212 = false;
    if (code == 0) return Second::error;
    appendUtf8(out, code);
    return Second::written;
  };
  return decodeWithLeadByte(page, first, second);
}

// A state machine over escape sequences: ESC ( B to ASCII, ESC ( J to JIS
// X 0201 Roman, ESC ( I to katakana, ESC $ @ and ESC $ B to JIS X 0208. The
// end of the page is read as one more byte, -1, as the standard reads its
// end-of-queue: a state cut short there is an error.
std::string decodeIso2022Jp(std::string_view page) {
  enum class State { ascii, roman, katakana, leadByte, trailByte, escapeStart, escape };
  std::string out;
  out.reserve(page.size() + page.size() / 2);
  State state = State::ascii;
  State outputState = State::ascii;
  int lead = 0;
  bool output = false;  // whether nothing has been written since the last escape
  for (std::size_t i = 0; i <= page.size(); ++i) {
    const int b = i < page.size() ? static_cast<unsigned char>(page[i]) : -1;
    switch (state) {
      case State::ascii:
      case State::roman:
        if (b < 0) return out;
        if (b == 0x1B) {
          state = State::escapeStart;
          continue;
        }
        output = false;
        if (b > 0x7F || b == 0x0E || b == 0x0F) {
          appendError(out);
        } else if (state == State::roman && b == 0x5C) {
          appendUtf8(out, 0xA5);
        } else if (state == State::roman && b == 0x7E) {
          appendUtf8(out, 0x203E);
        } else {
          out.push_back(static_cast<char>(b));
        }
        continue;
      case State::katakana:
        if (b < 0) return out;
        if (b == 0x1B) {
          state = State::escapeStart;
          continue;
        }
        output = false;
        if (b >= 0x21 && b <= 0x5F) {
          appendUtf8(out, static_cast<char32_t>(0xFF61 - 0x21 + b));
        } else {
          appendError(out);
        }
        continue;
      case State::leadByte:
        if (b < 0) return out;
        if (b == 0x1B) {
          state = State::escapeStart;
          continue;
        }
        output = false;
        if (b >= 0x21 && b <= 0x7E) {
          lead = b;
          state = State::trailByte;
        } else {
          appendError(out);
        }
        continue;
      case State::trailByte:
        if (b == 0x1B) {
          state = State::escapeStart;
          appendError(out);
          continue;
        }
        state = State::leadByte;
        if (b >= 0x21 && b <= 0x7E) {
          if (const char16_t code = kJis0208[(lead - 0x21) * 94 + b - 0x21]; code != 0) {
            appendUtf8(out, code);
            continue;
          }
        }
        appendError(out);
        if (b < 0) --i;  // the end is read again
        continue;
      case State::escapeStart:
        if (b == 0x24 || b == 0x28) {
          lead = b;
          state = State::escape;
          continue;
        }
        output = false;
        state = outputState;
        appendError(out);
        --i;  // read again
        continue;
      case State::escape: {
        const int l = lead;
        lead = 0;
        State next = State::escape;
        if (l == 0x28 && b == 0x42) next = State::ascii;
        if (l == 0x28 && b == 0x4A) next = State::roman;
        if (l == 0x28 && b == 0x49) next = State::katakana;
        if (l == 0x24 && (b == 0x40 || b == 0x42)) next = State::leadByte;
        if (next != State::escape) {
          state = outputState = next;
          // Two escapes with nothing between them are an error.
          const bool previous = output;
          output = true;
          if (previous) appendError(out);
          continue;
        }
        output = false;
        state = outputState;
        appendError(out);
        i -= 2;  // the escape's second byte and this one (or the end) are read again
        continue;
      }
    }
  }
  return out;
}

std::string decodeShiftJis(std::string_view page) {
  const auto first = [](unsigned char b, std::string& out) {
    if (inRange(b, 0x81, 0x9F) || inRange(b, 0xE0, 0xFC)) return true;
    if (b == 0x80) {
      appendUtf8(out, 0x80);
    } else if (inRange(b, 0xA1, 0xDF)) {
      appendUtf8(out, 0xFF61 - 0xA1 + b);  // halfwidth katakana
    } else {
      appendError(out);
    }
    return false;
  };
  const auto second = [](unsigned char lead, unsigned char b, std::string& out) {
    if (!inRange(b, 0x40, 0x7E) && !inRange(b, 0x80, 0xFC)) return Second::error;
    const int pointer = (lead - (lead < 0xA0 ? 0x81 : 0xC1)) * 188 + b - (b < 0x7F ? 0x40 : 0x41);
    // The Private Use Area, where Windows puts user-defined characters.
    if (pointer >= 8836 && pointer <= 10715) {
      appendUtf8(out, static_cast<char32_t>(0xE000 - 8836 + pointer));
      return Second::written;
    }
    const char16_t code = kJis0208[pointer];
    if (code == 0) return Second::error;
    appendUtf8(out, code);
    return Second::written;
  };
  return decodeWithLeadByte(page, first, second);
}

}  // namespace unmarkify::encoding
