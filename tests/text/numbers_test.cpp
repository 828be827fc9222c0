// Character codes and numbers read from and written as text.
#include "text/numbers.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

using namespace std::string_literals;

constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
const long double kOverflow = std::ldexp(1.0L, 127);  // what a too-large decimal gives

class NumbersTest : public ::testing::Test {
 protected:
  void SetUp() override { unmarkify::text::initFloatingPoint(); }
};

TEST_F(NumbersTest, RoundToIntegerTiesToEven) {
  struct Case {
    long double value;
    std::int64_t expected;
  };
  const Case cases[] = {
      {0.5L, 0},
      {1.5L, 2},
      {2.5L, 2},
      {-1.5L, -2},
      {-2.5L, -2},
      {65.5L, 66},
      {66.5L, 66},
      {-0.5L, 0},
      {0.49999999999999999995L, 0},
      {0.50000000000000000005L, 1},
      {-65.7L, -66},
      {9223372036854775807.0L, 9223372036854775807},   // the largest that fits
      {9223372036854775807.5L, kInt64Min},             // rounds to 2^63: outside
      {-9223372036854775808.0L, kInt64Min},            // the smallest, in range
      {-9223372036854775808.5L, kInt64Min},            // rounds to even, in range
      {-9223372036854775809.0L, kInt64Min},
      {kOverflow, kInt64Min},
      {std::numeric_limits<long double>::infinity(), kInt64Min},
      {-std::numeric_limits<long double>::infinity(), kInt64Min},
      {std::numeric_limits<long double>::quiet_NaN(), kInt64Min},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<double>(c.value)));
    EXPECT_EQ(unmarkify::text::roundToInteger(c.value), c.expected);
  }
}

struct NumberCase {
  std::string text;
  long double expected;
};

void expectNumbers(std::initializer_list<NumberCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    const long double got = unmarkify::text::numberOf(c.text);
    // Exact equality: the expected values are the extended values the one
    // multiplication or division gives.
    EXPECT_TRUE(got == c.expected) << static_cast<double>(got) << " != " << static_cast<double>(c.expected);
  }
}

TEST_F(NumbersTest, DecimalForm) {
  expectNumbers({
      {"65;", 65},
      {" 65", 65},
      {"\t65", 65},
      {"\n65", 65},
      {"\r65", 0},  // CR is not skipped
      {" \t\n -65x", -65},
      {"+7", 7},
      {"x41;", 0},
      {"", 0},
      {"-", 0},
      {".", 0},
      {"e5", 0},
      {"1.5e2", 150},
      {"1D2", 100},
      {"1d2", 100},
      {"1E2", 100},
      {"100", 100},
      {"1e", 1},
      {"1e+", 1},
      {"1e-", 1},
      {"1.2.3", 12.0L / 10.0L},
      {".5", 0.5L},
      {"5.", 5},
      {"1e-2x", 1.0L / 100.0L},
      {"0.05", 5.0L / 100.0L},
      {"-1.5", -1.5L},
      {"00012", 12},
      {"1.5e2.5", 150},  // the exponent ends at the "."
      {"1e 2", 1},       // the exponent must follow directly
      {"0", 0},
      {"0.000", 0},
      {"0e9999", 0},  // every mantissa digit is 0
      {"1e00000000000002", 100},
      {"0.000000000000000000001234", 1234.0L / 1e24L},
      {"- 5", 0},
      {"--5", 0},
  });
}

TEST_F(NumbersTest, DigitsBeyondTheEighteenthAreDropped) {
  const long double eighteenNines = static_cast<long double>(999999999999999999ULL);
  expectNumbers({
      {"12345678901234567891", 12345678901234567800.0L},
      {"12345678901234567899", 12345678901234567800.0L},  // not rounded up
      {"99999999999999999999", eighteenNines * 100.0L},
      {"0000099999999999999999999", eighteenNines * 100.0L},  // leading zeros do not count
      {"1234567890.12345678999", static_cast<long double>(123456789012345678ULL) / 1e8L},
      {"0.0000123456789012345678999", static_cast<long double>(123456789012345678ULL) / 1e22L},
  });
}

TEST_F(NumbersTest, ExponentBounds) {
  expectNumbers({
      {"9e9999", kOverflow},
      {"-9e9999", -kOverflow},
      {"1e-9999", 0},
      {"1e99999999", kOverflow},  // the exponent's magnitude stops at 9999
      {"1e-99999999", 0},
      {"1e4932", kOverflow},      // P + E = 4933
      {"0.1e4932", 1e4931L},     // P + E = 4932
      {"9e4931", 9.0L * 1e4931L},
      {"1e-4931", 1.0L / 1e4931L},  // one division
      {"1e-4932", 1.0L / 1e4932L},  // a subnormal quotient
      {"1e-4933", 0},               // P + E = -4932, but 10^4933 is past the extended range
      {"12e-4934", 0},
  });
}

// 10^k must be the one nearest extended value: "1ek" is 1 times that power.
// strtold rounds correctly, so it serves as the reference.
TEST_F(NumbersTest, PowersOfTenAreCorrectlyRounded) {
  expectNumbers({
      {"1e27", 1e27L},
      {"1e28", 1e28L},
      {"1e308", 1e308L},
      {"1e1000", 1e1000L},
      {"1e4000", 1e4000L},
      {"1e4931", 1e4931L},
  });
  for (int k = 0; k <= 4931; k += (k < 600 ? 1 : 7)) {
    const std::string t = "1e" + std::to_string(k);
    const long double expected = std::strtold(t.c_str(), nullptr);
    ASSERT_TRUE(unmarkify::text::numberOf(t) == expected) << t;
  }
}

TEST_F(NumbersTest, RadixForm) {
  expectNumbers({
      {"&H41", 65},
      {"&h41", 65},
      {"&O101", 65},
      {"&o101", 65},
      {"&Q101", 65},
      {"&q101", 65},
      {"&101", 65},  // octal by default, and this character is the first digit
      {"&B101", 5},
      {"&b101", 5},
      {"&Hff", 255},
      {"&HFFFF", -1},
      {"&H8000", -32768},
      {"&H7FFF", 32767},
      {"&H0FFFF", 65535},  // a first digit 0 reads the bits as signed 64
      {"&HFFFF&", 65535},
      {"&HFFFF&&", 65535},
      {"&HFFFF%", -1},
      {"&H8000&", 32768},
      {"&H10000", 65536},
      {"&HFFFFFFFF", -1},
      {"&H80000000", -2147483648.0L},
      {"&H80000000&&", 2147483648.0L},
      {"&H0FFFFFFFF", 4294967295.0L},
      {"&HFFFFFFFFFFFFFFFF", -1},       // bits above 31 set: signed 64
      {"&HFFFFFFFFFFFFFFFF&&", -1},
      {"&H8000000000000000", -9223372036854775808.0L},
      {"&H10000000000000000", 0},       // needs 65 bits
      {"&H00000000000000000041", 65},   // leading zeros do not widen it
      {"&HFF?", 255},
      {"&HFFFF??", 65535},
      {"&HFFFFFFFF???", 4294967295.0L},
      {"&H8000000000000000?", 0},       // bit 63 set
      {"&H7FFFFFFFFFFFFFFF?", 9223372036854775807.0L},
      {"&HFFFFx", -1},
      {"&HG", 0},
      {"&H", 0},
      {"&", 0},
      {"&8", 0},
      {"&B2", 0},
      {"&O8", 0},
      {" &H41", 65},
      {"\r&H41", 0},
      {"&B1111111111111111", -1},
      {"&177777", -1},
  });
}

TEST_F(NumbersTest, FloatingPointSetUp) {
  // Start from a disturbed state: rounding upwards, and on x86 the x87 unit
  // at a 53-bit significand.
  std::fesetround(FE_UPWARD);
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  const unsigned short doublePrecision = 0x027F;
  __asm__ volatile("fldcw %0" : : "m"(doublePrecision));
#endif
  unmarkify::text::initFloatingPoint();
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  // Masked: a division by zero gives an infinity instead of a trap.
  volatile long double zero = 0.0L;
  EXPECT_TRUE(std::isinf(1.0L / zero));
  // The full 64-bit significand: 1 + 2^-63 is distinct from 1.
  volatile long double tiny = std::ldexp(1.0L, -63);
  EXPECT_TRUE(1.0L + tiny != 1.0L);
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  unsigned short x87Control = 0;
  __asm__ volatile("fnstcw %0" : "=m"(x87Control));
  EXPECT_EQ(x87Control, 0x037F);
#if defined(__x86_64__) || defined(__SSE__)
  unsigned int sseControl = 0;
  __asm__ volatile("stmxcsr %0" : "=m"(sseControl));
  EXPECT_EQ(sseControl & ~0x3Fu, 0x1F80u);  // the low six bits are sticky flags
#endif
#endif
}

}  // namespace
