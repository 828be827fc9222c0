// What the batch driver needs from the operating system. Each build links one
// implementation: frontend/win32 (the Win32 API) or frontend/posix. Every
// operation fails quietly with its empty or zero result.
#pragma once

#include <cstdint>
#include <string>

namespace frontend {

// Start-up: floating-point environment, then whatever the platform keeps to
// answer commandTail (Windows reads GetCommandLineA and ignores argc/argv).
void startUp(int argc, char** argv);

// The command line after the program name: names in double quotes joined by
// one space, or a single name; empty when none were given.
std::string commandTail();

// Platform facts: whether command-line names are upper-cased before use, and
// the byte that separates directories in a name.
bool namesUpperCased();
char directorySeparator();

// A modal prompt with a one-line field: the confirmed text (at most 255 bytes),
// or empty text on cancel. x, y: requested position, negative for centred.
std::string promptForText(const std::string& prompt, const std::string& caption,
                          const std::string& defaultText, std::int16_t x, std::int16_t y);

// Shows the text (lines separated by lone CR bytes) and waits until dismissed.
void showMessage(const std::string& text, std::int32_t style, const std::string& caption);

// The bare name of the first plain file matching the pattern, or empty text.
// A pattern ending in the separator stands for every file in that directory.
std::string lookupFirstMatch(const std::string& pattern);

// Exclusive opens under a file number (1 input, 2 output). Input: read and
// write, else read only, creating a missing file. Output: write, emptied.
void openInputFile(const std::string& name, std::int16_t number);
void openOutputFile(const std::string& name, std::int16_t number);

// Length of an open disk file; 0 otherwise.
std::int64_t fileLength(std::int16_t number);

// Up to count bytes in one read from an input file; empty on failure.
std::string readBytes(std::int16_t number, std::int32_t count);

// All bytes in one write to an output file; nothing is added.
void writeText(std::int16_t number, const std::string& text);

// Truncates an output file at its position and closes; unknown numbers are ignored.
void closeFile(std::int16_t number);

}  // namespace frontend
