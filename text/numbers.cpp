#include "text/numbers.hpp"

#include <array>
#include <bit>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>

namespace unmarkify::text {

namespace {

// Decimal exponents whose power of ten is past the largest extended value.
constexpr int kLargestPowerOfTen = 4932;

// 10^k, correctly rounded to the extended type, for 0 <= k <= kLargestPowerOfTen.
// 10^k = 5^k * 2^k: 5^k is built exactly as a big integer, its leading 64 bits
// are rounded to nearest, ties to even, and 2^k goes into the exponent. Up to
// 10^27 the power is exact; beyond, this gives the one nearest value on every
// platform, where powl or repeated squaring would carry platform-dependent
// errors of an ulp or more.
long double powerOfTen(int k) {
  // 5^4932 < 2^11452: 358 limbs of 32 bits.
  constexpr std::size_t kLimbs = 360;
  constexpr int kStep = 13;  // 5^13 < 2^32
  constexpr std::array<std::uint32_t, kStep + 1> kPowersOfFive{
      1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125, 9765625, 48828125, 244140625,
      1220703125};
  std::array<std::uint32_t, kLimbs> limb{};
  limb[0] = 1;
  std::size_t used = 1;
  for (int left = k; left > 0; left -= kStep) {
    const std::uint64_t factor = kPowersOfFive[static_cast<std::size_t>(left < kStep ? left : kStep)];
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < used; ++i) {
      const std::uint64_t product = limb[i] * factor + carry;
      limb[i] = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limb[used++] = static_cast<std::uint32_t>(carry);
  }
  const int bits = static_cast<int>((used - 1) * 32) + std::bit_width(limb[used - 1]);
  const auto bitAt = [&](int i) { return (limb[static_cast<std::size_t>(i / 32)] >> (i % 32)) & 1u; };
  const int shift = bits > 64 ? bits - 64 : 0;
  std::uint64_t leading = 0;
  for (int i = bits - 1; i >= shift; --i) leading = (leading << 1) | bitAt(i);
  long double significand = static_cast<long double>(leading);
  if (shift > 0 && bitAt(shift - 1) != 0) {
    bool sticky = false;
    for (int i = shift - 2; i >= 0 && !sticky; --i) sticky = bitAt(i) != 0;
    if (sticky || (leading & 1u) != 0) significand += 1.0L;  // exact: at most 2^64
  }
  return std::ldexp(significand, shift + k);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of c as a digit in the base, or -1.
int digitValue(char c, int base) {
  int value = -1;
  if (isDigit(c)) {
    value = c - '0';
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  }
  return value < base ? value : -1;
}

long double decimalForm(const std::string& text, std::size_t at) {
  const std::size_t n = text.size();
  bool negative = false;
  if (at < n && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  // Mantissa: significant digits counted, the first 18 kept, the rest dropped.
  constexpr std::int64_t kKeptDigits = 18;
  std::int64_t significant = 0;       // significant digits, from the first nonzero one
  std::int64_t significantBefore = 0; // significant digits before the "."
  std::int64_t zerosAfterPoint = 0;   // zeros between the "." and the first significant digit
  std::uint64_t kept = 0;             // the first kKeptDigits significant digits as an integer
  bool anyDigit = false;
  bool afterPoint = false;
  for (; at < n; ++at) {
    const char c = text[at];
    if (c == '.') {
      if (afterPoint) break;
      afterPoint = true;
      continue;
    }
    if (!isDigit(c)) break;
    anyDigit = true;
    if (significant == 0 && c == '0') {
      if (afterPoint) ++zerosAfterPoint;
      continue;
    }
    if (significant < kKeptDigits) kept = kept * 10 + static_cast<std::uint64_t>(c - '0');
    ++significant;
    if (!afterPoint) ++significantBefore;
  }
  // Exponent: magnitude held at 9999, a marker without digits means 0.
  constexpr std::int64_t kExponentCap = 9999;
  std::int64_t exponent = 0;
  if (at < n && (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
    ++at;
    bool exponentNegative = false;
    if (at < n && (text[at] == '+' || text[at] == '-')) {
      exponentNegative = text[at] == '-';
      ++at;
    }
    for (; at < n && isDigit(text[at]); ++at) {
      exponent = std::min(exponent * 10 + (text[at] - '0'), kExponentCap);
    }
    if (exponentNegative) exponent = -exponent;
  }
  if (!anyDigit || significant == 0) return 0.0L;
  // The decimal exponent of the point: the number is 0.(significant digits)
  // times ten to this power.
  const std::int64_t pointPlace = significantBefore > 0 ? significantBefore : -zerosAfterPoint;
  const std::int64_t magnitude = pointPlace + exponent;
  constexpr std::int64_t kBound = 4933;
  long double value = 0.0L;
  if (magnitude >= kBound) {
    value = std::ldexp(1.0L, 127);
  } else if (magnitude <= -kBound) {
    return 0.0L;
  } else {
    const std::int64_t scale = magnitude - std::min(significant, kKeptDigits);
    const long double m = static_cast<long double>(kept);
    if (scale >= 0) {
      value = m * powerOfTen(static_cast<int>(scale));
    } else if (-scale > kLargestPowerOfTen) {
      // The divisor is past the extended range: the quotient is 0.
      return 0.0L;
    } else {
      value = m / powerOfTen(static_cast<int>(-scale));
    }
  }
  return negative ? -value : value;
}

long double radixForm(const std::string& text, std::size_t at) {
  const std::size_t n = text.size();
  int base = 8;
  if (at < n) {
    switch (text[at]) {
      case 'H': case 'h': base = 16; ++at; break;
      case 'O': case 'o': case 'Q': case 'q': base = 8; ++at; break;
      case 'B': case 'b': base = 2; ++at; break;
      default: break;  // octal, and this character is the first digit
    }
  }
  if (at >= n || digitValue(text[at], base) < 0) return 0.0L;
  const bool leadingZero = text[at] == '0';
  std::uint64_t value = 0;
  bool tooWide = false;
  const auto limit = std::numeric_limits<std::uint64_t>::max();
  for (int digit; at < n && (digit = digitValue(text[at], base)) >= 0; ++at) {
    const auto b = static_cast<std::uint64_t>(base);
    const auto d = static_cast<std::uint64_t>(digit);
    if (value > (limit - d) / b) tooWide = true;
    value = value * b + d;
  }
  if (tooWide) return 0.0L;
  enum class Suffix { none, percent, ampersand, doubleAmpersand, question };
  Suffix suffix = Suffix::none;
  if (at < n) {
    if (text[at] == '%') {
      suffix = Suffix::percent;
    } else if (text[at] == '&') {
      suffix = at + 1 < n && text[at + 1] == '&' ? Suffix::doubleAmpersand : Suffix::ampersand;
    } else if (text[at] == '?') {
      suffix = Suffix::question;  // "?", "??" and "???" read alike
    }
  }
  constexpr std::uint64_t kBit63 = std::uint64_t{1} << 63;
  constexpr std::uint64_t kBit31 = std::uint64_t{1} << 31;
  constexpr std::uint64_t kBit15 = std::uint64_t{1} << 15;
  constexpr std::uint64_t kHigh32 = 0xFFFFFFFF00000000u;
  const auto asSigned = [](std::uint64_t v) { return static_cast<long double>(static_cast<std::int64_t>(v)); };
  const auto asIs = [](std::uint64_t v) { return static_cast<long double>(v); };
  if (suffix == Suffix::question) return (value & kBit63) != 0 ? 0.0L : asIs(value);
  if (leadingZero || (value & kHigh32) != 0) return asSigned(value);
  if (suffix == Suffix::doubleAmpersand) return asIs(value);
  if (value >= 0x10000u) return (value & kBit31) != 0 ? asIs(value) - 4294967296.0L : asIs(value);
  if (suffix == Suffix::ampersand) return asIs(value);
  return (value & kBit15) != 0 ? asIs(value) - 65536.0L : asIs(value);
}

}  // namespace

void initFloatingPoint() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  // x87: every exception masked, 64-bit significand, round to nearest.
  const unsigned short x87Control = 0x037F;
  __asm__ volatile("fldcw %0" : : "m"(x87Control));
#if defined(__x86_64__) || defined(__SSE__)
  // SSE: every exception masked, round to nearest, no flush to zero.
  const unsigned int sseControl = 0x1F80;
  __asm__ volatile("ldmxcsr %0" : : "m"(sseControl));
#endif
#else
  // The default environment masks every exception and rounds to nearest.
  std::fesetenv(FE_DFL_ENV);
  std::fesetround(FE_TONEAREST);
#endif
}

std::int64_t roundToInteger(long double value) {
  // 2^63 is exact in every floating-point type.
  constexpr long double kLimit = 9223372036854775808.0L;
  if (std::isnan(value)) return std::numeric_limits<std::int64_t>::min();
  // Ties to even whatever the current rounding mode.
  long double rounded = std::floor(value);
  const long double fraction = value - rounded;  // exact
  if (fraction > 0.5L || (fraction == 0.5L && std::fmod(rounded, 2.0L) != 0.0L)) rounded += 1.0L;
  if (!(rounded >= -kLimit && rounded < kLimit)) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(rounded);
}

long double numberOf(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n')) ++at;
  if (at < text.size() && text[at] == '&') return radixForm(text, at + 1);
  return decimalForm(text, at);
}

}  // namespace unmarkify::text
