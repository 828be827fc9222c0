// Both programs end to end under Wine: each run starts the real .exe with an
// exact command line in a scratch directory, answers the prompt when it shows,
// reads the report box and presses OK, then looks at the files.
#include <gtest/gtest.h>

#include <iostream>
#include <vector>

#include "markup/markup.hpp"
#include "plain/plain.hpp"
#include "scratch.hpp"
#include "frontend/strings.hpp"
#include "ui.hpp"

namespace {

using win32test::visible;

const std::string kUnmarkify = win32test::windowsName(UNMARKIFY_EXE);
const std::string kPlain = win32test::windowsName(UNMARKIFY_PLAIN_EXE);
// The limit of a single wait. A run with a prompt makes up to four of them, 80 seconds in all, and
// a fifth when the program has to be ended by force.
constexpr DWORD kWaitMs = 20000;
// Has a title, entities, a double space, CR LF and a comment. The tests do not spell out its
// stripped text but get it from strippedBy.
const std::string kPage = "<html><head><title>T</title></head><body><p>Caf&eacute;  &amp; "
                          "more</p>\r\n<!-- note --><br>end</body></html>";

// The expected text comes from the same library calls, so these tests check how the programs find,
// read, write and report files, not the stripping rules. The content is taken by value because the
// plain variant edits it in place.
std::string strippedBy(const std::string& program, std::string content) {
  if (program == kUnmarkify) return unmarkify::markup::stripMarkup(content);
  unmarkify::plain::removeSpansInPlace(content, '<', '>');
  return content;
}

// What the user does with the prompt.
enum class Answer { ok, enter, cancel, escape, closeBox };

// Cancel is the default so that a prompt nobody expected is closed and the run can end;
// expectReport then fails on the prompted flag.
struct PromptAnswer {
  Answer answer = Answer::cancel;
  std::string typed;
};

struct Outcome {
  bool prompted = false;
  std::string report;
  // Stays like this when the program cannot be started, and as it is not 0, the check in runLine
  // fails too.
  DWORD exitCode = STILL_ACTIVE;
};

void answerPrompt(HWND prompt, const PromptAnswer& answer) {
  const HWND field = win32test::promptField(prompt);
  // Text is typed before a dismissal as well, so that a test can show that the typed name is
  // dropped.
  if (!answer.typed.empty()) win32test::typeChars(field, answer.typed);
  switch (answer.answer) {
    case Answer::ok: win32test::clickButton(prompt, IDOK); break;
    // Enter and Escape go to the field as keys, the way a user's would, and not to a button.
    case Answer::enter: win32test::pressKey(field, VK_RETURN); break;
    case Answer::cancel: win32test::clickButton(prompt, IDCANCEL); break;
    case Answer::escape: win32test::pressKey(field, VK_ESCAPE); break;
    // Posting returns at once. runProgram then waits for the prompt to go.
    case Answer::closeBox: PostMessageA(prompt, WM_SYSCOMMAND, SC_CLOSE, 0); break;
  }
}

// Starts the program, gives up on it after kWaitMs at every step.
Outcome runProgram(const std::string& program, std::string commandLine, const std::string& directory,
               const PromptAnswer& answer) {
  // Only a failed start returns early. Later failures are recorded and the run goes on, so that a
  // hanging program is still ended and its handles are closed.
  Outcome outcome;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // The program is named in an argument of its own, so the command line need not lead to it and
  // may even hold an unclosed quote. The directory becomes the current one, against which a bare
  // name such as page.htm is resolved.
  if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      directory.c_str(), &startup, &process)) {
    ADD_FAILURE() << "cannot start " << program << ": error " << GetLastError();
    return outcome;
  }
  // The first window decides the course: either the prompt, with the report to follow, or the
  // report itself.
  HWND window = win32test::waitForWindow(process.dwProcessId, kWaitMs);
  if (window != nullptr && win32test::isPrompt(window)) {
    outcome.prompted = true;
    // The prompt comes up in front, with the field ready for typing.
    GUITHREADINFO input{};
    // GetGUIThreadInfo fails unless the size is set. It is used here because the focus belongs to
    // a thread of another process, which GetFocus does not see.
    input.cbSize = sizeof input;
    EXPECT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &input));
    EXPECT_EQ(input.hwndFocus, win32test::promptField(window));
    EXPECT_EQ(GetForegroundWindow(), window);
    answerPrompt(window, answer);
    // The next search must not start while the prompt is up, or it could find the same window
    // again.
    EXPECT_TRUE(win32test::waitUntilGone(window, kWaitMs)) << "the prompt stayed open";
    window = win32test::waitForWindow(process.dwProcessId, kWaitMs);
  }
  // A prompt found here is not answered, so the program stays open and is ended by force below.
  if (window == nullptr || win32test::isPrompt(window)) {
    ADD_FAILURE() << "no report box";
  } else {
    // The text is read before OK is pressed, as the box closes with it.
    outcome.report = win32test::reportText(window);
    win32test::clickButton(window, IDOK);
  }
  // TerminateProcess returns before the process is gone, so a second wait comes before the exit
  // code is read. The code is then 1, which also fails the check in runLine.
  if (WaitForSingleObject(process.hProcess, kWaitMs) != WAIT_OBJECT_0) {
    ADD_FAILURE() << "the program did not end";
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, kWaitMs);
  }
  GetExitCodeProcess(process.hProcess, &outcome.exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return outcome;
}

// The report: the count line, then CR, a space and an output name per entry.
std::string report(int count, const std::vector<std::string>& outputNames) {
  // For two entries this gives "2 files with tags stripped\r A.txt\r B.txt". The count covers the
  // outputs written and the names cover the entries, so a count of 0 may stand above several
  // names. The wording stays "files" for a count of 1.
  std::string text = std::to_string(count) + " files with tags stripped";
  for (const std::string& name : outputNames) text += "\r " + name;
  return text;
}

// Gives each test a scratch directory of its own, removed even when an assertion ends the test
// early. Calls go from run through runLine to runProgram, and expectReport judges the outcome.
class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = win32test::makeScratchDirectory("e2e");
    // Names from a command line are reported with an upper-case directory, so their expectations
    // use upperDir. Names typed in the prompt keep their case and use dir.
    upperDir = frontend::toUpper(dir);
  }
  void TearDown() override { win32test::removeScratchDirectory(dir); }

  void put(const std::string& name, const std::string& bytes) {
    win32test::writeFile(dir + name, bytes);
  }
  std::string get(const std::string& name) { return win32test::readFile(dir + name); }
  bool has(const std::string& name) { return win32test::exists(dir + name); }

  // The program with its name in quotes, one space and the tail.
  Outcome run(const std::string& program, const std::string& tail, const PromptAnswer& answer = {}) {
    // An empty tail leaves just the space after the quoted program name, which brings up the
    // prompt.
    return runLine(program, "\"" + program + "\" " + tail, answer);
  }
  Outcome runLine(const std::string& program, const std::string& commandLine,
              const PromptAnswer& answer = {}) {
    Outcome result = runProgram(program, commandLine, dir, answer);
    // The exit code must be 0 on every run, also when nothing was stripped or the prompt was
    // dismissed.
    EXPECT_EQ(result.exitCode, 0u);
    return result;
  }
  void expectReport(const Outcome& result, const std::string& expected, bool prompted = false) {
    // Checked on each call, so a prompt that shows up unasked fails the test even when the report
    // is right.
    EXPECT_EQ(result.prompted, prompted);
    EXPECT_EQ(visible(result.report), visible(expected));
  }

  std::string dir;       // ends in a backslash
  std::string upperDir;  // as a command line hands it on
};

TEST_F(ProgramTest, QuotedNamesAreUpperCasedAndTakeTheCaseFound) {
  CreateDirectoryA((dir + "web").c_str(), nullptr);
  put("web\\a.htm", kPage);
  put("b.htm", "<b>bold</b> text");
  // The second program finds the outputs of the first in place and has to replace them.
  for (const std::string& program : {kUnmarkify, kPlain}) {
    const Outcome result = run(program, "\"" + dir + "web\\a.htm\" \"" + dir + "b.htm\"");
    expectReport(result, report(2, {upperDir + "WEB\\a.htm.txt", upperDir + "b.htm.txt"}));
    EXPECT_EQ(get("web\\a.htm.txt"), strippedBy(program, kPage)) << program;
    EXPECT_EQ(get("b.htm.txt"), strippedBy(program, "<b>bold</b> text")) << program;
    EXPECT_EQ(get("web\\a.htm"), kPage) << "the input is left as it was";
  }
}

TEST_F(ProgramTest, UnquotedNamesFormOneEntry) {
  CreateDirectoryA((dir + "web").c_str(), nullptr);
  put("web\\a.htm", kPage);
  put("b.htm", kPage);
  const Outcome result = run(kUnmarkify, dir + "web\\a.htm " + dir + "b.htm");
  // The whole tail is looked up as one name and not found, so what follows its last backslash,
  // B.HTM, is dropped before .txt is added. A.HTM lies in what counts as the directory part and
  // therefore stays, in upper case.
  expectReport(result, report(0, {upperDir + "WEB\\A.HTM " + upperDir + ".txt"}));
  EXPECT_FALSE(has("web\\a.htm.txt"));
  EXPECT_FALSE(has("b.htm.txt"));
}

TEST_F(ProgramTest, SingleNameMayHoldSpacesWithOrWithoutQuotes) {
  put("my page.htm", kPage);
  for (const std::string& tail : {dir + "my page.htm", "\"" + dir + "my page.htm\""}) {
    const Outcome result = run(kUnmarkify, tail);
    expectReport(result, report(1, {upperDir + "my page.htm.txt"}));
    EXPECT_EQ(get("my page.htm.txt"), strippedBy(kUnmarkify, kPage));
  }
  // Two spaces between quoted names keep them together as one entry.
  const Outcome together = run(kUnmarkify, "\"" + dir + "my\"  \"page.htm\"");
  // No file has the joined name, so only its directory part is left in the report.
  expectReport(together, report(0, {upperDir + ".txt"}));
}

TEST_F(ProgramTest, WildcardProcessesOnlyTheFirstPlainMatch) {
  put("x1.htm", "<i>one</i>");
  put("x2.htm", "<i>two</i>");
  put("x3.txt", "<i>three</i>");
  // The order is the file system's: ask it which comes first.
  WIN32_FIND_DATAA first{};
  const HANDLE search = FindFirstFileA((dir + "x*.htm").c_str(), &first);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  FindClose(search);
  const std::string found = first.cFileName;
  const std::string other = found == "x1.htm" ? "x2.htm" : "x1.htm";

  const Outcome result = run(kPlain, dir + "x*.htm");
  // The name that was found takes the place of the pattern.
  expectReport(result, report(1, {upperDir + found + ".txt"}));
  EXPECT_TRUE(has(found + ".txt"));
  EXPECT_FALSE(has(other + ".txt"));
  EXPECT_FALSE(has("x3.txt.txt"));
}

TEST_F(ProgramTest, TrailingBackslashTakesTheFirstPlainFileOfTheDirectory) {
  CreateDirectoryA((dir + "site").c_str(), nullptr);
  CreateDirectoryA((dir + "site\\sub").c_str(), nullptr);
  for (const char* name : {"hidden.htm", "system.htm", "plain.htm"}) {
    put(std::string("site\\") + name, kPage);
  }
  win32test::setAttributes(dir + "site\\hidden.htm", FILE_ATTRIBUTE_HIDDEN);
  win32test::setAttributes(dir + "site\\system.htm", FILE_ATTRIBUTE_SYSTEM);
  // The subdirectory and the hidden and system files are passed over, which leaves plain.htm as
  // the one candidate in whatever order the file system lists them.
  const Outcome result = run(kUnmarkify, dir + "site\\");
  expectReport(result, report(1, {upperDir + "SITE\\plain.htm.txt"}));
  EXPECT_EQ(get("site\\plain.htm.txt"), strippedBy(kUnmarkify, kPage));
}

TEST_F(ProgramTest, HiddenSystemFilesAndDirectoriesNeverMatch) {
  CreateDirectoryA((dir + "sub").c_str(), nullptr);
  put("hidden.htm", kPage);
  put("system.htm", kPage);
  win32test::setAttributes(dir + "hidden.htm", FILE_ATTRIBUTE_HIDDEN);
  win32test::setAttributes(dir + "system.htm", FILE_ATTRIBUTE_SYSTEM);
  const Outcome result =
      run(kUnmarkify, "\"" + dir + "hidden.htm\" \"" + dir + "system.htm\" \"" + dir + "sub\"");
  // Each failed lookup is listed as the directory and .txt, hence the same name three times.
  expectReport(result, report(0, {upperDir + ".txt", upperDir + ".txt", upperDir + ".txt"}));
  EXPECT_FALSE(has("hidden.htm.txt"));
  EXPECT_FALSE(has("system.htm.txt"));
  // Guards against an output being written under the emptied name.
  EXPECT_FALSE(has(".txt"));
}

TEST_F(ProgramTest, ReadOnlyInputIsStillStripped) {
  put("locked.htm", kPage);
  // An assertion, because without the attribute the rest would pass and prove nothing.
  ASSERT_TRUE(win32test::makeReadOnly(dir + "locked.htm"));
  const Outcome result = run(kUnmarkify, dir + "locked.htm");
  expectReport(result, report(1, {upperDir + "locked.htm.txt"}));
  EXPECT_EQ(get("locked.htm.txt"), strippedBy(kUnmarkify, kPage));
}

TEST_F(ProgramTest, InputHeldByAnotherProgramIsListedNotCounted) {
  put("held.htm", kPage);
  // Share mode 0 makes any other attempt to open the file fail while this handle is open.
  const HANDLE holder = CreateFileA((dir + "held.htm").c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  const Outcome result = run(kUnmarkify, dir + "held.htm");
  CloseHandle(holder);
  // The lookup itself succeeded, so the report has the full file name and not the bare .txt of a
  // missing file.
  expectReport(result, report(0, {upperDir + "held.htm.txt"}));
  EXPECT_FALSE(has("held.htm.txt"));
}

// An output that cannot be written loses the text: listed, not counted, its
// old bytes kept, and the other names of the run go on as usual.
TEST_F(ProgramTest, OutputsThatCannotBeWrittenAreListedNotCounted) {
  for (const char* name : {"page.htm", "held.htm", "readonly.htm"}) put(name, kPage);
  put("held.htm.txt", "held text");
  put("readonly.htm.txt", "older text");
  ASSERT_TRUE(win32test::makeReadOnly(dir + "readonly.htm.txt"));
  const HANDLE holder = CreateFileA((dir + "held.htm.txt").c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  // The two names that fail come first, so that the third shows that the run goes on after them.
  const Outcome result = run(kUnmarkify, "\"" + dir + "held.htm\" \"" + dir + "readonly.htm\" \"" +
                                             dir + "page.htm\"");
  // Must be closed before the checks, since get could not open held.htm.txt while it is held.
  CloseHandle(holder);
  expectReport(result, report(1, {upperDir + "held.htm.txt", upperDir + "readonly.htm.txt",
                                  upperDir + "page.htm.txt"}));
  EXPECT_EQ(get("held.htm.txt"), "held text");
  EXPECT_EQ(get("readonly.htm.txt"), "older text");
  EXPECT_EQ(get("page.htm.txt"), strippedBy(kUnmarkify, kPage));
}

TEST_F(ProgramTest, ExistingOutputIsReplacedByExactlyTheStrippedBytes) {
  // The length is given because the text holds a zero byte, at which a construction from the bare
  // literal would stop, leaving "a<b>".
  const std::string content("a<b>\0c\r\n<i>d</i>", 16);
  put("page.htm", content);
  // Far longer than the 6 bytes to come, so any rest of the old output would show.
  put("page.htm.txt", std::string(1000, 'o'));
  // The same file twice counts as two entries, and the second run over it replaces the output of
  // the first.
  const Outcome result = run(kPlain, "\"" + dir + "page.htm\" \"" + dir + "page.htm\"");
  expectReport(result, report(2, {upperDir + "page.htm.txt", upperDir + "page.htm.txt"}));
  EXPECT_EQ(get("page.htm.txt"), std::string("a\0c\r\nd", 6));
}

TEST_F(ProgramTest, BlankFilesAreListedCrLfIsText) {
  put("blank.htm", "    ");
  put("empty.htm", "");
  put("crlf.htm", "\r\n");
  const Outcome result = run(
      kPlain, "\"" + dir + "blank.htm\" \"" + dir + "empty.htm\" \"" + dir + "crlf.htm\"");
  // The 1 stands for crlf.htm. Four spaces and an empty file are listed without an output, while a
  // lone CR LF is written out byte for byte.
  expectReport(result, report(1, {upperDir + "blank.htm.txt", upperDir + "empty.htm.txt",
                                  upperDir + "crlf.htm.txt"}));
  EXPECT_FALSE(has("blank.htm.txt"));
  EXPECT_FALSE(has("empty.htm.txt"));
  EXPECT_EQ(get("crlf.htm.txt"), "\r\n");
}

TEST_F(ProgramTest, ThreeEntriesReportInTheOrderGiven) {
  put("blank.htm", "   ");
  put("page.htm", kPage);
  // One entry of each sort: one not found, listed by its directory alone; one found but blank,
  // listed by name; and one written, the only one counted.
  const Outcome result = run(kUnmarkify, "\"" + dir + "missing.htm\" \"" + dir + "blank.htm\" \"" +
                                         dir + "page.htm\"");
  const std::string expected =
      report(1, {upperDir + ".txt", upperDir + "blank.htm.txt", upperDir + "page.htm.txt"});
  expectReport(result, expected);
  EXPECT_EQ(result.report, expected) << "exact bytes, CR separators included";
  std::cout << "report box: " << visible(result.report) << "\n";
  EXPECT_FALSE(has("missing.htm")) << "a failed lookup leaves no name to create";
  EXPECT_FALSE(has("blank.htm.txt"));
  EXPECT_EQ(get("page.htm.txt"), strippedBy(kUnmarkify, kPage));
}

// A page of at least `size` bytes: the sample page over and over, each copy
// followed by a numbered paragraph, so that no two stretches are alike.
std::string largePage(std::size_t size, char variant) {
  std::string page;
  // The size is a lower bound that the last copy may overshoot. The variant letter tells the pages
  // of different files apart, so that bytes from the wrong file show. With n = 301 and variant b
  // the paragraph is "<p>301b &#1;</p>".
  for (std::size_t n = 0; page.size() < size; ++n) {
    page += kPage;
    page += "<p>" + std::to_string(n) + variant + " &#" + std::to_string(n % 300) + ";</p>";
  }
  return page;
}

TEST_F(ProgramTest, LargeFilesOneAfterAnotherEachGetTheirOwnBytes) {
  // Up, down and up again: a file's memory comes from the blocks the one
  // before left behind, or fresh when those are too small.
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const std::vector<std::string> names{"a.htm", "b.htm", "c.htm"};
  const std::vector<std::string> pages{largePage(3 * kMiB, 'a'), largePage(kMiB, 'b'),
                                       largePage(6 * kMiB, 'c')};
  std::string tail;
  std::vector<std::string> outputs;
  for (std::size_t k = 0; k < names.size(); ++k) {
    put(names[k], pages[k]);
    // Exactly one space goes between the quoted names, since two would join them into one entry.
    tail += (k == 0 ? "\"" : " \"") + dir + names[k] + "\"";
    outputs.push_back(upperDir + names[k] + ".txt");
  }
  for (const std::string& program : {kUnmarkify, kPlain}) {
    expectReport(run(program, tail), report(3, outputs));
    for (std::size_t k = 0; k < names.size(); ++k) {
      const std::string expected = strippedBy(program, pages[k]);
      const std::string written = get(names[k] + ".txt");
      // Compared outside of EXPECT_EQ, which would print megabytes of text on a failure. The two
      // sizes are given instead.
      EXPECT_TRUE(written == expected) << program << " " << names[k] << ": " << written.size()
                                       << " bytes written, " << expected.size() << " expected";
    }
  }
}

TEST_F(ProgramTest, NameWithoutBackslashIsRelativeToTheCurrentDirectory) {
  put("page.htm", kPage);
  const Outcome result = run(kUnmarkify, "page.htm");
  // The name was given without a directory, so it is reported without one, and runProgram has made
  // dir the current directory.
  expectReport(result, report(1, {"page.htm.txt"}));
  EXPECT_EQ(get("page.htm.txt"), strippedBy(kUnmarkify, kPage));
}

// ---- How the program name is cut from the command line ---------------------

TEST_F(ProgramTest, ProgramNameUnquotedOrFollowedByManySpaces) {
  put("page.htm", kPage);
  // All four lines must yield page.htm: any number of spaces after the program name is skipped,
  // and after a closing quote none is needed.
  for (const std::string& line : {kUnmarkify + " page.htm", kUnmarkify + "    page.htm",
                                  "\"" + kUnmarkify + "\"   page.htm", "\"" + kUnmarkify + "\"page.htm"}) {
    const Outcome result = runLine(kUnmarkify, line);
    expectReport(result, report(1, {"page.htm.txt"}));
  }
}

TEST_F(ProgramTest, TabAfterTheProgramNameStaysInTheName) {
  put("page.htm", kPage);
  const Outcome result = runLine(kUnmarkify, kUnmarkify + "\tpage.htm");
  // The tab ends the program name but is not skipped as spaces are, so the name looked up is a tab
  // and page.htm. No such file exists, and without a directory part only .txt is left. There is a
  // name, so no prompt comes up.
  expectReport(result, report(0, {".txt"}));
  EXPECT_FALSE(has("page.htm.txt"));
}

TEST_F(ProgramTest, NoNamesBringUpThePrompt) {
  // Present so that the last line, with page.htm inside the unclosed quote, would leave an output
  // if the name were taken from it.
  put("page.htm", kPage);
  for (const std::string& line :
       {"\"" + kUnmarkify + "\"", "\"" + kUnmarkify + "\"   ", kUnmarkify,
        "\"" + kUnmarkify + " page.htm"}) {  // an unclosed quote takes the whole line
    const Outcome result = runLine(kUnmarkify, line, {Answer::cancel, ""});
    expectReport(result, report(0, {}), true);
  }
  EXPECT_FALSE(has("page.htm.txt"));
}

TEST_F(ProgramTest, EmptyQuotedNameEndsTheList) {
  put("page.htm", kPage);
  const Outcome result = run(kUnmarkify, "\"\" \"" + dir + "page.htm\"");
  // No prompt comes up, although the list turns out empty. The page behind the empty name is
  // neither processed nor listed.
  expectReport(result, report(0, {}));
  EXPECT_FALSE(has("page.htm.txt"));
}

// ---- The prompt ----------------------------------------------------------------

TEST_F(ProgramTest, TypedNameKeepsItsCase) {
  CreateDirectoryA((dir + "web").c_str(), nullptr);
  put("web\\mixed.htm", kPage);
  for (const Answer confirm : {Answer::ok, Answer::enter}) {
    const Outcome result = run(kUnmarkify, "", {confirm, "Web\\MiXeD.HtM"});
    // The directory stays as typed, Web, while the file name takes its case from the disk,
    // mixed.htm.
    expectReport(result, report(1, {"Web\\mixed.htm.txt"}), true);
    EXPECT_EQ(get("web\\mixed.htm.txt"), strippedBy(kUnmarkify, kPage));
  }
  const Outcome full = run(kPlain, "", {Answer::ok, dir + "Web\\MIXED.htm"});
  expectReport(full, report(1, {dir + "Web\\mixed.htm.txt"}), true);
}

TEST_F(ProgramTest, DismissedPromptStripsNothing) {
  put("page.htm", kPage);
  // Cancel, Escape and the close box must drop a name already typed, and confirming an empty field
  // must act like a dismissal.
  for (const PromptAnswer& answer :
       {PromptAnswer{Answer::cancel, ""}, PromptAnswer{Answer::cancel, "page.htm"},
        PromptAnswer{Answer::escape, "page.htm"}, PromptAnswer{Answer::closeBox, "page.htm"},
        PromptAnswer{Answer::ok, ""}, PromptAnswer{Answer::enter, ""}}) {
    const Outcome result = run(kUnmarkify, "", answer);
    expectReport(result, "0 files with tags stripped", true);
  }
  EXPECT_FALSE(has("page.htm.txt"));
}

TEST_F(ProgramTest, TypedNameIsCutTo255Characters) {
  // A file whose name is exactly the first 255 typed characters.
  const std::string name = "long" + std::string(247, 'n') + ".htm";
  // 4 + 247 + 4 characters.
  ASSERT_EQ(name.size(), 255u);
  char previous[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, previous);
  // The file is written by its bare name from inside the directory, because with dir in front the
  // path would pass MAX_PATH, 260 characters.
  SetCurrentDirectoryA(dir.c_str());
  win32test::writeFile(name, kPage);
  // The scratch directory could not be removed in TearDown while it is the current one.
  SetCurrentDirectoryA(previous);

  // 300 characters are typed, and the file is found only if the last 45 are cut off. The name in
  // the report, with .txt, has 259.
  const Outcome result = run(kPlain, "", {Answer::ok, name + std::string(45, 'x')});
  // Found, but its output name is past the longest a name may be: nothing is
  // written, so it is listed and not counted.
  expectReport(result, report(0, {name + ".txt"}), true);
}

}  // namespace
