// Scratch directories and files for the Win32 tests, made and inspected through
// KERNEL32 so that Wine's view of them is the one tested.
#pragma once

#include <windows.h>

#include <string>

namespace win32test {

// A new empty directory under the temporary folder; its name ends in a backslash.
std::string makeScratchDirectory(const std::string& label);

// Removes a scratch directory with everything in it, read-only files included.
void removeScratchDirectory(const std::string& directory);

void writeFile(const std::string& name, const std::string& bytes);
// The whole file; empty when it cannot be read.
std::string readFile(const std::string& name);
bool exists(const std::string& name);

// SetFileAttributesA, failing the calling test when the attribute does not hold.
void setAttributes(const std::string& name, DWORD attributes);

// Makes the file refuse every open for writing. Under Wine as root the
// read-only attribute alone does not bind, so the file is also made immutable
// on the Unix side. False when neither works.
bool makeReadOnly(const std::string& name);

// Whether the file opens for writing (shared, so that it does not disturb).
bool writable(const std::string& name);

// The name as the Windows side sees a Unix path under Wine; unchanged elsewhere.
std::string windowsName(const std::string& path);

}  // namespace win32test
