// What the batch driver needs from the operating system. Each build links one
// implementation library, unmarkify_platform: frontend/win32 (the Win32 API)
// or frontend/posix; the driver's unit tests link a fake instead. The
// platform is an edge of the system: every operation fails quietly with its
// empty or zero result, storage that cannot be had included, so that no
// exception leaves it and the caller may go on without checking. The reason
// is noted all the same, for the driver to ask after a group of operations
// (takeFailure) and have said (reportFailure).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "unmarkify/encoding.hpp"

namespace frontend {

// Which of the two programs is running, with its stripping step: the step
// takes the content (it may rewrite it or move it out) and returns the text
// to write.
enum class Program { unmarkify, unmarkifyPlain };
using StripStep = std::string (*)(std::string& content);

// Start-up, called once before anything else: the floating-point environment
// (unmarkify::text::initFloatingPoint), then whatever the platform keeps to answer
// givenNames. Windows reads GetCommandLineA and ignores the rest. POSIX
// reads the options first: --help, --version and a usage error (status 2)
// end the process here, and so does the filter ("-" as the only name, the
// whole of standard input stripped to standard output); else it keeps the
// names.
void startUp(int argc, char** argv, Program program, StripStep strip);

// How character references are written (unmarkify only). Windows: always
// windows1252. POSIX: --encoding, default automatic.
unmarkify::References references();

// With --visible, the label of the encoding a page is read in (any of the
// Encoding standard's); empty for the one the page declares. Windows: empty.
// POSIX: --encoding, empty for auto.
std::string pageEncoding();

// Which text unmarkify writes: the stripped markup, or the text a browser
// shows (POSIX --visible). Windows: always stripped.
enum class Output { stripped, visible, main };
Output textOutput();

// The names given to the program, in order; nothing when none were given
// (the driver then prompts). Windows: the process command line after the
// program name, upper-cased and cut by quotedNames (quoted_names.hpp), so
// that an empty quoted name ends the list there. POSIX: every argument after
// the options, one name each, byte for byte, empty ones included.
std::optional<std::vector<std::string>> givenNames();

// The byte that ends the directory part of a name (Windows "\", POSIX "/").
char directorySeparator();

// A modal prompt showing the caption, the prompt text (lone CR bytes are line
// breaks) and a one-line field holding the default text. Returns the confirmed
// text, cut to its first 255 bytes and at its first NUL; empty text on cancel
// or when no prompt can be shown. x, y: requested screen position in pixels,
// negative for centred (ignored where there is no screen).
std::string promptForText(const std::string& prompt, const std::string& caption,
                          const std::string& defaultText, std::int16_t x, std::int16_t y);

// Shows the report, its lines one under another under the caption, and
// returns when it has been dismissed. Windows: one message box (style 0, one
// OK button) whose text joins the lines with lone CR bytes. POSIX: standard
// output, or the report window, where the failures said so far follow it.
void showReport(const std::vector<std::string>& lines, const std::string& caption);

// The bare name (no directory part) of the first plain file that matches the
// pattern, in the order the directory lists them, or empty text. Never
// matched: directories, hidden files, anything that is not a regular file. A
// pattern ending in the directory separator stands for every file in that
// directory. Windows: patterns over 256 bytes give empty text. POSIX: a
// pattern that names a plain file is that file, whatever bytes it holds
// (hidden, "*" and "?" included); only one that names no file is matched.
std::string lookupFirstMatch(const std::string& pattern);

// Exclusive opens under a file number (the driver uses 1 for input and 2 for
// output): a file that another process holds cannot be opened. Refused: empty
// names, names holding NUL, negative numbers and numbers already open;
// Windows also refuses names over 255 bytes or holding "*" or "?". Windows:
// input with read and write access, else read only, a missing file created
// empty; output with write access, created when missing, an existing disk
// file emptied. POSIX: input for reading alone, never created; output into a
// new file beside the name, which replaces it at the close (closeFile), while
// the old one, if a regular file, is held and stays as it was.
void openInputFile(const std::string& name, std::int16_t number);
void openOutputFile(const std::string& name, std::int16_t number);

// The length in bytes of the disk file open under the number (a 64-bit count,
// may be 2 GiB or more); 0 when the number is not open or is not a disk file.
std::int64_t fileLength(std::int16_t number);

// Up to count bytes from the current position of a file opened for input,
// fewer at its end; empty when the number is not open or is an output file,
// when count <= 0 or when no buffer of count bytes can be had.
std::string readBytes(std::int16_t number, std::int32_t count);

// Writes all bytes of the text, exactly, at the current position of a file
// opened for output; nothing is added. Windows: a failed or short write
// leaves the bytes already written in the file. POSIX: it dooms the output,
// which closeFile then removes.
void writeText(std::int16_t number, const std::string& text);

// An output disk file is cut at its current position (Windows) or, when every
// write to it succeeded, renamed over the output's name, else removed
// (POSIX); then the file is closed and the number is free again. Numbers not
// open are ignored.
void closeFile(std::int16_t number);

// The reason, in the system's words, that the first lookup or file operation
// to fail since the last call gave (a lookup that matches nothing fails);
// empty text when none failed. Each call starts afresh. Operations on numbers
// that are not open note nothing: the open before them failed already.
std::string takeFailure();

// The reason given for a file whose text could not get the storage it needs,
// in the system's words.
std::string outOfMemoryReason();

// Tells the user that a name could not be stripped, and why. POSIX: a line
// "PROGRAM: NAME: REASON" on standard error; Windows: nothing.
void reportFailure(const std::string& name, const std::string& reason);

// The process exit code of a batch in which some name failed or none did.
// POSIX: 1 or 0; Windows: always 0.
std::int32_t exitCode(bool failed);

}  // namespace frontend
