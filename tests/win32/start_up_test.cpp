// Start-up on Windows: the command tail cut from the process command line and
// the platform facts the driver asks for.
#include <float.h>
#include <gtest/gtest.h>

#include "frontend/platform.hpp"
#include "frontend/quoted_names.hpp"
#include "frontend/win32/win32.hpp"
#include "frontend/strings.hpp"

namespace {

// The title becomes part of the test name, so it must be unique and hold only characters
// GoogleTest allows there.
struct TailCase {
  const char* title;
  std::string commandLine;
  std::string tail;
};

class CommandTailTest : public testing::TestWithParam<TailCase> {};

TEST_P(CommandTailTest, CutsTheProgramName) {
  EXPECT_EQ(frontend::win32::commandTailOf(GetParam().commandLine), GetParam().tail);
}

// The cases fix these rules: a quoted name ends at its closing quote, or at the end of the line if
// there is none; an unquoted one ends at the first space or control byte, and quotes inside it
// protect nothing. After either, spaces are skipped but a tab or other control byte stays in the
// tail. Bytes such as 0xFF belong to the name, so they must not compare as negative. Explicit
// lengths keep an embedded NUL: "u.exe\0a" is 7 bytes, where a plain literal would stop after 5.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, CommandTailTest,
    testing::Values(
        TailCase{"QuotedNameThenOneName", R"("C:\Prog Files\u.exe" a.htm)", "a.htm"},
        TailCase{"QuotedNameThenSeveralSpaces", R"("C:\u.exe"    "a.htm" "b.htm")",
                 R"("a.htm" "b.htm")"},
        TailCase{"QuotedNameGluedToTheTail", R"("C:\u.exe"a.htm)", "a.htm"},
        TailCase{"QuotedNameAlone", R"("C:\u.exe")", ""},
        TailCase{"QuotedNameWithTrailingSpaces", "\"C:\\u.exe\"   ", ""},
        TailCase{"QuoteNeverClosed", R"("C:\u.exe a.htm)", ""},
        TailCase{"QuotedNameKeepsATabAfterIt", "\"C:\\u.exe\"\ta.htm", "\ta.htm"},
        TailCase{"QuotedNameSpacesThenTab", "\"u.exe\"  \ta.htm", "\ta.htm"},
        TailCase{"UnquotedNameThenSpaces", "u.exe   a.htm", "a.htm"},
        TailCase{"UnquotedNameKeepsATab", "u.exe\ta.htm", "\ta.htm"},
        TailCase{"UnquotedNameKeepsAnyControlByte", std::string("u.exe\x01 a", 8),
                 std::string("\x01 a", 3)},
        TailCase{"UnquotedNameKeepsANul", std::string("u.exe\0a", 7), std::string("\0a", 2)},
        TailCase{"UnquotedNameRunsOverHighBytes", "u\xE9\xFF.exe a", "a"},
        TailCase{"UnquotedNameAlone", "u.exe", ""},
        TailCase{"EmptyCommandLine", "", ""},
        TailCase{"TrailingSpacesOfTheTailStay", "u.exe a.htm  ", "a.htm  "},
        TailCase{"QuoteInsideAnUnquotedName", "u\"x y\".exe a", "y\".exe a"}),
    [](const testing::TestParamInfo<TailCase>& info) { return info.param.title; });

TEST(StartUpTest, TakesTheTailInstanceAndPlatformFacts) {
  // No arguments are passed in, so the names expected below come from the process command line.
  frontend::startUp(0, nullptr, frontend::Program::unmarkify, nullptr);
  // The names of the tail, upper-cased and cut as the prompt's line is cut.
  const std::string tail = frontend::win32::commandTailOf(GetCommandLineA());
  const auto names = frontend::givenNames();
  // A run without arguments must give no value at all, not an empty list.
  ASSERT_EQ(names.has_value(), !tail.empty());
  if (names) {
    EXPECT_EQ(*names, frontend::quotedNames(frontend::toUpper(tail)));
  }
  EXPECT_EQ(frontend::win32::moduleInstance(), GetModuleHandleA(nullptr));
  EXPECT_EQ(frontend::directorySeparator(), '\\');
}

TEST(StartUpTest, SettlesTheFloatingPointEnvironment) {
  // Unmask division by zero and round downwards, as a host process might leave them.
  _controlfp(_MCW_EM & ~_EM_ZERODIVIDE, _MCW_EM);
  // The second argument selects the bits to change, so the unmasked division by zero from the line
  // before stays in force.
  _controlfp(_RC_DOWN, _MCW_RC);
  frontend::startUp(0, nullptr, frontend::Program::unmarkify, nullptr);
  // A zero mask changes nothing and just returns the current control word.
  const unsigned int control = _controlfp(0, 0);
  // A set bit masks its exception, so equality with the full mask means that none of them traps.
  EXPECT_EQ(control & _MCW_EM, static_cast<unsigned int>(_MCW_EM));
  EXPECT_EQ(control & _MCW_RC, static_cast<unsigned int>(_RC_NEAR));
}

}  // namespace
