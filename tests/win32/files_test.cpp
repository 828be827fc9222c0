// File access through KERNEL32: the lookup's filter, the exclusive opens with
// their create, retry and truncate rules, whole reads, exact writes, and the
// quiet failures.
#include <gtest/gtest.h>

#include "frontend/platform.hpp"
#include "scratch.hpp"
#include "frontend/strings.hpp"

namespace {

using namespace frontend;
using win32test::exists;
using win32test::readFile;
using win32test::writeFile;

// Files are addressed by small numbers that the caller picks, not by handles. The tests keep one
// number for input and one for output.
constexpr std::int16_t kInput = 1;
constexpr std::int16_t kOutput = 2;

// Each test runs with its scratch directory as the current directory, so both full and relative
// names can be used.
class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = win32test::makeScratchDirectory("files");
    GetCurrentDirectoryA(MAX_PATH, previousDirectory);
    SetCurrentDirectoryA(dir.c_str());
  }
  void TearDown() override {
    // Closing a number that is not open does nothing, so this is right for every test and also
    // releases what a failed ASSERT left open.
    closeFile(kInput);
    closeFile(kOutput);
    lookupFirstMatch("");  // releases the search handle kept for the next lookup
    // Windows does not remove a directory that is the current one of a process, so the old
    // directory has to come back first.
    SetCurrentDirectoryA(previousDirectory);
    win32test::removeScratchDirectory(dir);
  }

  // One plain file among entries that never match.
  void makeMixedDirectory(const std::string& at) {
    CreateDirectoryA((at + "sub").c_str(), nullptr);
    for (const char* name : {"hidden.htm", "system.htm", "both.htm", "plain.htm"}) {
      writeFile(at + name, "<p>x</p>");
    }
    win32test::setAttributes(at + "hidden.htm", FILE_ATTRIBUTE_HIDDEN);
    win32test::setAttributes(at + "system.htm", FILE_ATTRIBUTE_SYSTEM);
    win32test::setAttributes(at + "both.htm", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  }

  // Takes the steps open, measure, read and close through the functions under test. If the file
  // could not be opened, the length is 0 and the result is empty, just as for an empty file.
  std::string readWhole(const std::string& name) {
    openInputFile(name, kInput);
    const std::int64_t length = fileLength(kInput);
    std::string bytes = readBytes(kInput, static_cast<std::int32_t>(length));
    closeFile(kInput);
    return bytes;
  }

  std::string dir;
  char previousDirectory[MAX_PATH] = {};
};

// A path ending in a backslash stands for all entries of that directory, as a pattern of * does.
// Of the five entries only plain.htm may be returned, whatever order the file system lists them
// in.
TEST_F(FilesTest, LookupPassesOverHiddenSystemAndDirectories) {
  makeMixedDirectory(dir);
  EXPECT_EQ(lookupFirstMatch(dir), "plain.htm");
  EXPECT_EQ(lookupFirstMatch(dir + "*.htm"), "plain.htm");
  EXPECT_EQ(lookupFirstMatch(dir + "*"), "plain.htm");
  // The drive alone stands for its current directory.
  EXPECT_EQ(lookupFirstMatch(dir.substr(0, 2)), "plain.htm");
}

TEST_F(FilesTest, LookupNeverReturnsWhatItPassesOver) {
  makeMixedDirectory(dir);
  // Here each name is given exactly, so there is no other entry to go on to and the answer must be
  // empty. sub\.. checks that a directory reached through a path is refused too.
  for (const char* name : {"hidden.htm", "system.htm", "both.htm", "sub", "sub\\..", "nothing.htm"}) {
    EXPECT_EQ(lookupFirstMatch(dir + name), "") << name;
  }
  EXPECT_EQ(lookupFirstMatch(dir + "sub\\"), "") << "a directory holding nothing";
  EXPECT_EQ(lookupFirstMatch(""), "");
}

TEST_F(FilesTest, LookupGivesTheBareNameInTheCaseOnDisk) {
  writeFile(dir + "Page.htm", "x");
  // Only the name itself is returned, spelled as on disk. Callers have to put the directory back
  // in front, even if the pattern contained it.
  EXPECT_EQ(lookupFirstMatch(frontend::toUpper(dir) + "PAGE.HTM"), "Page.htm");
  EXPECT_EQ(lookupFirstMatch("page.HTM"), "Page.htm");
  EXPECT_EQ(lookupFirstMatch(dir + "p?ge.*"), "Page.htm");
}

TEST_F(FilesTest, LookupRefusesLongPatternsAndNulBytes) {
  writeFile(dir + "plain.htm", "x");
  // Relative to the current directory; "*" runs of any length match the file.
  EXPECT_EQ(lookupFirstMatch(std::string(256, '*')), "plain.htm");
  EXPECT_EQ(lookupFirstMatch(std::string(257, '*')), "");
  // As a C string this would end at the NUL and find plain.htm, so the empty answer shows that the
  // full length is looked at.
  EXPECT_EQ(lookupFirstMatch(std::string("plain.htm\0x", 11)), "");
}

TEST_F(FilesTest, ReadsTheWholeFileNulBytesIncluded) {
  // Ten bytes, with a NUL, a line end and values above 0x7F, so a read that stops at NUL or
  // translates text would be noticed.
  const std::string bytes("<a>\0\r\n\x80\xFF z", 10);
  writeFile(dir + "page.htm", bytes);
  openInputFile(dir + "page.htm", kInput);
  EXPECT_EQ(fileLength(kInput), 10);
  EXPECT_EQ(readBytes(kInput, 10), bytes);
  closeFile(kInput);
  // A read that asks for more gets what there is.
  openInputFile(dir + "page.htm", kInput);
  EXPECT_EQ(readBytes(kInput, 1000), bytes);
  closeFile(kInput);
  EXPECT_EQ(readFile(dir + "page.htm"), bytes) << "reading leaves the file as it was";
}

TEST_F(FilesTest, ReadOfNothingOrOfANegativeCountIsEmpty) {
  writeFile(dir + "page.htm", "abc");
  openInputFile(dir + "page.htm", kInput);
  EXPECT_EQ(readBytes(kInput, 0), "");
  EXPECT_EQ(readBytes(kInput, -1), "");
  // Still gets the text from its first byte, because the two calls above consumed nothing.
  EXPECT_EQ(readBytes(kInput, 3), "abc") << "failed reads leave the position alone";
}

TEST_F(FilesTest, MissingInputIsCreatedEmpty) {
  // Opening an input creates the file if it is missing, so callers that do not want an empty file
  // must look the name up first.
  EXPECT_EQ(readWhole(dir + "new.htm"), "");
  EXPECT_TRUE(exists(dir + "new.htm"));
  EXPECT_EQ(readFile(dir + "new.htm"), "");
}

TEST_F(FilesTest, ReadOnlyInputOpensOnTheSecondAttempt) {
  writeFile(dir + "locked.htm", "<b>kept</b>");
  ASSERT_TRUE(win32test::makeReadOnly(dir + "locked.htm"));
  // The read-only attribute forbids writing but not reading, so the text must still come back
  // whole. For output the same attribute is final, as ReadOnlyOutputCannotBeOpened shows.
  EXPECT_EQ(readWhole(dir + "locked.htm"), "<b>kept</b>");
}

TEST_F(FilesTest, FileHeldElsewhereCannotBeOpened) {
  writeFile(dir + "held.htm", "<b>held</b>");
  // Even an open that shares everything blocks the exclusive ones.
  for (const DWORD share : {DWORD{0}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}}) {
    const HANDLE holder = CreateFileA((dir + "held.htm").c_str(), GENERIC_READ, share, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    // With share 0 the holder refuses the open. With everything shared it is the other way round:
    // the open shares nothing, which conflicts with the read access already granted.
    openInputFile(dir + "held.htm", kInput);
    EXPECT_EQ(fileLength(kInput), 0) << share;
    EXPECT_EQ(readBytes(kInput, 11), "") << share;
    closeFile(kInput);
    openOutputFile(dir + "held.htm", kOutput);
    // The open failed, so the number is not in use and the text goes nowhere; the old bytes must
    // survive.
    writeText(kOutput, "overwritten");
    closeFile(kOutput);
    // Has to come before readFile, since the holder without sharing would block that as well.
    CloseHandle(holder);
    EXPECT_EQ(readFile(dir + "held.htm"), "<b>held</b>") << share;
  }
}

TEST_F(FilesTest, OutputIsEmptiedThenHoldsExactlyTheBytesWritten) {
  writeFile(dir + "page.htm.txt", "an older and much longer content");
  openOutputFile(dir + "page.htm.txt", kOutput);
  const std::string bytes("new\0\r\n", 6);
  writeText(kOutput, bytes);
  closeFile(kOutput);
  EXPECT_EQ(readFile(dir + "page.htm.txt"), bytes);

  openOutputFile(dir + "page.htm.txt", kOutput);
  // Writing nothing still leaves an empty file, since the old bytes go when the output is opened.
  writeText(kOutput, "");
  closeFile(kOutput);
  EXPECT_TRUE(exists(dir + "page.htm.txt"));
  EXPECT_EQ(readFile(dir + "page.htm.txt"), "");
}

TEST_F(FilesTest, ReadOnlyOutputCannotBeOpened) {
  writeFile(dir + "page.htm.txt", "old");
  ASSERT_TRUE(win32test::makeReadOnly(dir + "page.htm.txt"));
  openOutputFile(dir + "page.htm.txt", kOutput);
  writeText(kOutput, "new");
  closeFile(kOutput);
  EXPECT_EQ(readFile(dir + "page.htm.txt"), "old");
}

TEST_F(FilesTest, InputAndOutputNumbersKeepTheirModes) {
  writeFile(dir + "in.htm", "input");
  openInputFile(dir + "in.htm", kInput);
  openOutputFile(dir + "out.txt", kOutput);
  // A number opened for input ignores writes and one opened for output gives no bytes. Only
  // fileLength works on both.
  writeText(kInput, "into the input");
  EXPECT_EQ(readBytes(kOutput, 5), "");
  EXPECT_EQ(fileLength(kOutput), 0);
  writeText(kOutput, "output");
  EXPECT_EQ(fileLength(kOutput), 6);
  // Reads from the start, so the refused write moved nothing.
  EXPECT_EQ(readBytes(kInput, 5), "input");
  closeFile(kInput);
  closeFile(kOutput);
  EXPECT_EQ(readFile(dir + "in.htm"), "input");
  EXPECT_EQ(readFile(dir + "out.txt"), "output");
}

TEST_F(FilesTest, ANumberIsOpenOnlyOnce) {
  writeFile(dir + "first.htm", "first");
  openInputFile(dir + "first.htm", kInput);
  // A number in use keeps its file: further opens are ignored, for input and output alike, and
  // must not even create the file they name. The number has to be closed before it can be used
  // again.
  openInputFile(dir + "second.htm", kInput);
  openOutputFile(dir + "third.txt", kInput);
  EXPECT_EQ(readBytes(kInput, 100), "first");
  EXPECT_FALSE(exists(dir + "second.htm"));
  EXPECT_FALSE(exists(dir + "third.txt"));
}

TEST_F(FilesTest, UnopenedNumbersGiveEmptyResults) {
  // No test opens 7, and -1 is refused by the opens as well. All calls on such numbers return
  // empty results or do nothing.
  EXPECT_EQ(fileLength(7), 0);
  EXPECT_EQ(readBytes(7, 10), "");
  writeText(7, "nowhere");
  closeFile(7);
  closeFile(-1);
}

TEST_F(FilesTest, RefusedNamesAndNumbersOpenNothing) {
  writeFile(dir + "plain.htm", "plain");
  CreateDirectoryA((dir + "sub").c_str(), nullptr);
  // Relative names that all lead to plain.htm: 255 bytes is the longest accepted.
  std::string hops;
  while (hops.size() < 246) hops += ".\\";
  const std::string longest = hops + "plain.htm";
  ASSERT_EQ(longest.size(), 255u);
  // Trades three two-character hops for a seven-character detour through sub: 255 - 6 + 7 = 256.
  // The name still leads to plain.htm, so only its length can be the reason for a refusal.
  const std::string tooLong = "sub\\..\\" + longest.substr(6);
  ASSERT_EQ(tooLong.size(), 256u);
  EXPECT_EQ(readWhole(longest), "plain");

  struct Refusal {
    std::string name;
    std::int16_t number;
  };
  // Each pair is tried for input and then for output. In the last one the name is good and only
  // the number is refused.
  for (const Refusal& refusal : {Refusal{"", kInput}, Refusal{"new*.htm", kInput},
                                 Refusal{"new?.htm", kInput}, Refusal{tooLong, kInput},
                                 Refusal{std::string("plain.htm\0x", 11), kInput},
                                 Refusal{"plain.htm", -1}}) {
    openInputFile(refusal.name, refusal.number);
    EXPECT_EQ(fileLength(refusal.number), 0) << refusal.name;
    EXPECT_EQ(readBytes(refusal.number, 5), "") << refusal.name;
    closeFile(refusal.number);
    openOutputFile(refusal.name, refusal.number);
    writeText(refusal.number, "written");
    closeFile(refusal.number);
  }
  // Two of the refused names lead to plain.htm if they are cut at the NUL or taken at full length,
  // and so does the pair with number -1. An open that went through would have emptied or changed
  // it.
  EXPECT_EQ(readFile(dir + "plain.htm"), "plain");
  EXPECT_FALSE(exists(dir + "new*.htm"));
  EXPECT_FALSE(exists(dir + "new?.htm"));
}

TEST_F(FilesTest, CharacterDevicesAreNeitherMeasuredNorTruncated) {
  openOutputFile("NUL", kOutput);
  writeText(kOutput, "discarded");
  // The device takes the text but has no size, so the length stays 0 after a write.
  EXPECT_EQ(fileLength(kOutput), 0);
  closeFile(kOutput);
}

TEST_F(FilesTest, EveryCallRestoresTheCallersErrorMode) {
  writeFile(dir + "page.htm", "page");
  // The second mode is not zero, so code that merely set the mode to 0 at the end would be caught.
  for (const UINT mode : {UINT{0}, UINT{SEM_NOGPFAULTERRORBOX}}) {
    SetErrorMode(mode);
    lookupFirstMatch(dir + "*.htm");
    lookupFirstMatch(dir + "missing.htm");
    openInputFile(dir + "page.htm", kInput);
    fileLength(kInput);
    readBytes(kInput, 4);
    closeFile(kInput);
    openOutputFile(dir + "page.htm.txt", kOutput);
    writeText(kOutput, "x");
    closeFile(kOutput);
    // Failing calls belong here as well, because a mode restored only on success would stay
    // changed.
    openInputFile("Q:\\no\\such\\drive.htm", kInput);
    // SetErrorMode returns the mode it replaces, so this one call reads the current mode and also
    // leaves 0 behind for what runs next.
    EXPECT_EQ(SetErrorMode(0), mode);
  }
}

}  // namespace
