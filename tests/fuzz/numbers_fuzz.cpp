// numberOf and roundToInteger on any bytes, with only what their rules
// guarantee checked. The first byte picks the mode:
// 0: the rest as a text: a finite result, and the same
//    result whatever follows a byte that no number form can take in ("Z"),
//    behind leading blanks, and negated by a "-" before a digit;
// 1: a decimal number built from the bytes: with at most 18 significant digits
//    and a power of ten that extended precision holds exactly, the one
//    rounding gives what strtold gives; digits past the 18th count as zeros;
//    an exponent of five or more digits overflows to 2^127 or gives 0;
// 2: roundToInteger of any finite or infinite extended value against
//    nearbyintl, and numberText and charsOf of whole numbers.
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "fuzz.hpp"
#include "frontend/strings.hpp"
#include "text/numbers.hpp"

namespace {

constexpr long double kOverflow = 170141183460469231731687303715884105728.0L;  // 2^127
constexpr std::int64_t kNoInteger = std::numeric_limits<std::int64_t>::min();

// Bytes of the input taken one at a time; 0 once they run out.
struct Bytes {
  const std::string& data;
  std::size_t next = 1;
  unsigned take() { return next < data.size() ? static_cast<unsigned char>(data[next++]) : 0U; }
};

std::string shown(long double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.21Lg", value);
  return buffer;
}

void expectNumber(const char* check, const std::string& input, long double expected,
                  long double actual) {
  // -0 and +0 are the same number here: the sign of a zero changes no code.
  if (!(expected == actual)) fuzz::fail(check, input, shown(expected), shown(actual));
}

void anyText(const std::string& input) {
  const std::string text = input.substr(1);
  const long double value = unmarkify::text::numberOf(text);
  fuzz::expect(std::isfinite(value), "numberOf is finite", text);
  static_cast<void>(frontend::charsOf({static_cast<std::int32_t>(
      static_cast<std::uint32_t>(unmarkify::text::roundToInteger(value)))}));

  expectNumber("numberOf ignores what follows the number", text, value,
               unmarkify::text::numberOf(text + "Z" + text));
  expectNumber("numberOf skips leading spaces, TABs and LFs", text, value,
               unmarkify::text::numberOf(" \t\n " + text));
  if (!text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '.')) {
    expectNumber("a minus sign negates the number", text, -value, unmarkify::text::numberOf("-" + text));
    expectNumber("a plus sign changes nothing", text, value, unmarkify::text::numberOf("+" + text));
  }
}

void decimalNumber(const std::string& input) {
  Bytes bytes{input};
  const unsigned shape = bytes.take();
  std::string mantissa(bytes.take() % 4, '0');  // leading zeros are not significant
  const std::size_t integerDigits = bytes.take() % 24;
  for (std::size_t i = 0; i < integerDigits; ++i) mantissa += static_cast<char>('0' + bytes.take() % 10);
  const bool point = (shape & 1) != 0;
  std::size_t fractionDigits = 0;
  if (point) {
    mantissa += '.';
    fractionDigits = bytes.take() % 16;
    for (std::size_t i = 0; i < fractionDigits; ++i) mantissa += static_cast<char>('0' + bytes.take() % 10);
  }
  const char* const signs[] = {"", "+", "-"};
  const std::string sign = signs[(shape >> 1) % 3];
  const bool exponent = (shape & 8) != 0;
  const bool exponentNegative = (shape & 16) != 0;
  const bool hugeExponent = (shape & 32) != 0;
  const std::string marker(1, "EeDd"[(shape >> 6) % 4]);
  const bool exponentSigned = exponentNegative || (bytes.take() & 1) != 0;
  std::string exponentDigits;
  if (hugeExponent) {
    exponentDigits.assign(5 + bytes.take() % 12, '9');
  } else {
    exponentDigits = std::to_string(bytes.take() % 48);
  }
  const std::string exponentText =
      exponent ? marker + (exponentSigned ? (exponentNegative ? "-" : "+") : "") + exponentDigits : std::string();
  const std::string numberText = sign + mantissa + exponentText;
  const long double value = unmarkify::text::numberOf(numberText);

  // Significant digits and where the point stands among them.
  std::string digits;
  long position = 0;  // significant digits before the point
  bool beforePoint = true;
  for (const char c : mantissa) {
    if (c == '.') {
      beforePoint = false;
    } else if (!digits.empty() || c != '0') {
      digits += c;
      if (beforePoint) ++position;
    } else if (!beforePoint) {
      --position;  // a zero between the point and the first significant digit
    }
  }
  if (digits.empty() || digits.find_first_not_of('0') == std::string::npos) {
    expectNumber("a mantissa without a digit other than 0 gives 0", numberText, 0.0L, value);
    return;
  }
  const long double magnitude = sign == "-" ? -1.0L : 1.0L;
  if (exponent && hugeExponent) {
    expectNumber("a huge exponent gives 2^127 or 0", numberText,
                 exponentNegative ? 0.0L : magnitude * kOverflow, value);
    return;
  }
  if (digits.size() > 18) {
    std::string cut = numberText;
    std::size_t seen = 0;
    bool started = false;
    for (char& c : cut) {
      if (&c >= cut.data() + sign.size() + mantissa.size()) break;
      if (c < '0' || c > '9') continue;
      if (c != '0') started = true;
      if (started && ++seen > 18) c = '0';
    }
    expectNumber("digits past the 18th significant one count as zeros", numberText,
                 unmarkify::text::numberOf(cut), value);
    return;
  }
  const long exponentValue = exponent ? (exponentNegative ? -1 : 1) * std::stol(exponentDigits) : 0;
  const long power = position + exponentValue - static_cast<long>(digits.size());
  if (power < -27 || power > 27) return;  // 10^power is not exact in extended precision
  std::string canonical = sign == "-" ? "-" : "";
  canonical += digits + "e" + std::to_string(power);
  expectNumber("one rounding gives what strtold gives", numberText,
               std::strtold(canonical.c_str(), nullptr), value);
}

void wholeNumbers(const std::string& input) {
  Bytes bytes{input};
  unsigned char raw[sizeof(long double)] = {};
  for (std::size_t i = 0; i < 10; ++i) raw[i] = static_cast<unsigned char>(bytes.take());
  // Only encodings the hardware itself produces: the explicit integer bit is
  // set exactly when the exponent is not zero.
  const bool normal = (raw[8] | (raw[9] & 0x7F)) != 0;
  raw[7] = static_cast<unsigned char>(normal ? raw[7] | 0x80 : raw[7] & 0x7F);
  long double value;
  std::memcpy(&value, raw, sizeof value);
  const std::string shownValue = shown(value);

  std::int64_t expected = kNoInteger;
  if (!std::isnan(value) && !std::isinf(value)) {
    const long double nearest = std::nearbyintl(value);
    if (nearest >= -0x1p63L && nearest < 0x1p63L) expected = static_cast<std::int64_t>(nearest);
  }
  const std::int64_t rounded = unmarkify::text::roundToInteger(value);
  if (rounded != expected) {
    fuzz::fail("roundToInteger rounds to nearest, ties to even", shownValue,
               std::to_string(expected), std::to_string(rounded));
  }

  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits = bits << 8 | bytes.take();
  const std::int64_t whole = static_cast<std::int64_t>(bits % 1999999999999999ULL) - 999999999999999LL;
  fuzz::expectEqual("numberText writes the decimal digits", std::to_string(whole),
                    std::to_string(whole), frontend::numberText(whole));
  const std::int32_t code = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
  fuzz::expectEqual("charsOf takes the low byte of a code", std::to_string(code),
                    code == -1 ? std::string() : std::string(1, static_cast<char>(code & 0xFF)),
                    frontend::charsOf({code}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (unmarkify::text::initFloatingPoint(), true);
  static_cast<void>(ready);
  const std::string input = fuzz::bytesOf(data, size);
  if (input.empty()) return 0;
  switch (static_cast<unsigned char>(input[0]) % 3) {
    case 0: anyText(input); break;
    case 1: decimalNumber(input); break;
    default: wholeNumbers(input); break;
  }
  return 0;
}
