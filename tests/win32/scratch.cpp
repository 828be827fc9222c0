/*
 * Makes, probes and removes the files the tests work on, using the ANSI Win32 calls and, under
 * Wine, the Unix side as well. Where the read-only attribute does not stop writing, makeReadOnly
 * falls back on the immutable flag, and removeScratchDirectory has to take that flag off again
 * before a delete can succeed. Both go through chattr, which needs a Unix name from Wine's own
 * exports and does nothing without one. Since chattr reports no result, its callers test the
 * effect and retry for about two seconds.
 */
#include "scratch.hpp"

#include <gtest/gtest.h>

namespace win32test {

namespace {

// Wine's own exports that map between its drives and Unix paths.
using UnixNameOf = char*(CDECL*)(LPCWSTR);
using DosNameOf = WCHAR*(CDECL*)(LPCSTR);

// Null outside Wine.
template <typename Function>
Function wineExport(const char* name) {
  const HMODULE kernel = GetModuleHandleA("kernel32.dll");
  const FARPROC found = kernel != nullptr ? GetProcAddress(kernel, name) : nullptr;
  // GCC's cast warning accepts void (*)() as a neutral step between unrelated function pointer
  // types. A null result stays null.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

// A length of -1 makes the count include the ending NUL: "ab" gives 3, three characters are
// written, and the resize leaves 2. When the conversion fails, length is 0, the second call writes
// nothing and the result is empty.
std::wstring wide(const std::string& text) {
  const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::wstring result(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, result.data(), length);
  result.resize(result.size() - 1);
  return result;
}

std::string narrow(const WCHAR* text) {
  const int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, result.data(), length, nullptr, nullptr);
  result.resize(result.size() - 1);
  return result;
}

// Empty outside Wine or when the conversion fails. Wine allocates the name on the process heap, so
// it is copied and then returned with HeapFree.
std::string unixName(const std::string& name) {
  const auto unixNameOf = wineExport<UnixNameOf>("wine_get_unix_file_name");
  if (unixNameOf == nullptr) return {};
  char* converted = unixNameOf(wide(name).c_str());
  if (converted == nullptr) return {};
  std::string result = converted;
  HeapFree(GetProcessHeap(), 0, converted);
  return result;
}

// Starts a Unix program through Wine, which starts native programs as well but
// may report them ended before they are.
void runUnix(const std::string& commandLine) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessA takes the command line through a non-const pointer, hence the copy.
  std::string line = commandLine;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return;
  }
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

void chattr(const std::string& flag, const std::string& name) {
  const std::string path = unixName(name);
  if (!path.empty()) runUnix("Z:\\usr\\bin\\chattr " + flag + " \"" + path + "\"");
}

// Deletes by the long-path form, so that names past MAX_PATH go too.
bool deleteFile(const std::string& path) {
  return DeleteFileW((L"\\\\?\\" + wide(path)).c_str());
}

}  // namespace

std::string makeScratchDirectory(const std::string& label) {
  static int made = 0;
  char temporary[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temporary);
  // The process id separates concurrent runs and the counter separates calls: label "ui" in
  // process 42 first gives unmarkify-ui-42-1. GetTempPathA already ends its result in a backslash.
  const std::string directory = std::string(temporary) + "unmarkify-" + label + "-" +
                                std::to_string(GetCurrentProcessId()) + "-" +
                                std::to_string(++made) + "\\";
  EXPECT_TRUE(CreateDirectoryA(directory.c_str(), nullptr)) << directory;
  return directory;
}

// The name must end in a backslash, because the wildcard and the entry names are appended
// directly.
void removeScratchDirectory(const std::string& directory) {
  WIN32_FIND_DATAA entry{};
  const HANDLE search = FindFirstFileA((directory + "*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = entry.cFileName;
      // Following these two entries would recurse into the same directory or climb into its
      // parent.
      if (name == "." || name == "..") continue;
      const std::string path = directory + name;
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        removeScratchDirectory(path + "\\");
        continue;
      }
      if (deleteFile(path)) continue;
      chattr("-i", path);
      for (int tries = 0; tries < 100; ++tries) {
        // DeleteFileW refuses read-only files, and clearing the attribute may itself fail until
        // the immutable flag is gone, so both are repeated.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (deleteFile(path)) break;
        Sleep(20);
      }
    } while (FindNextFileA(search, &entry));
    // An open search handle can keep the directory from being removed.
    FindClose(search);
  }
  RemoveDirectoryA(directory.c_str());
}

void writeFile(const std::string& name, const std::string& bytes) {
  const HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  // A failed ASSERT leaves only this function; the calling test runs on unless it checks for the
  // failure.
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  EXPECT_EQ(written, bytes.size());
  CloseHandle(file);
}

std::string readFile(const std::string& name) {
  const HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes(GetFileSize(file, nullptr), '\0');
  DWORD arrived = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &arrived, nullptr);
  // Cut to what was really read, so a failed read gives an empty string.
  bytes.resize(arrived);
  CloseHandle(file);
  return bytes;
}

bool exists(const std::string& name) {
  return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void setAttributes(const std::string& name, DWORD attributes) {
  ASSERT_TRUE(SetFileAttributesA(name.c_str(), attributes)) << name;
  // Only the requested bits are compared, so an extra one such as the archive attribute does no
  // harm.
  ASSERT_EQ(GetFileAttributesA(name.c_str()) & attributes, attributes) << name;
}

// OPEN_EXISTING leaves the contents alone. A missing file, or one held open without write sharing,
// also counts as not writable.
bool writable(const std::string& name) {
  const HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool makeReadOnly(const std::string& name) {
  SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_READONLY);
  if (!writable(name)) return true;
  chattr("+i", name);
  // Wine does not wait for a Unix program to finish, so the flag shows up late.
  for (int tries = 0; tries < 100; ++tries) {
    if (!writable(name)) return true;
    Sleep(20);
  }
  return false;
}

std::string windowsName(const std::string& path) {
  const auto dosNameOf = wineExport<DosNameOf>("wine_get_dos_file_name");
  if (dosNameOf == nullptr || path.empty() || path.front() != '/') return path;
  WCHAR* converted = dosNameOf(path.c_str());
  if (converted == nullptr) return path;
  std::string result = narrow(converted);
  HeapFree(GetProcessHeap(), 0, converted);
  return result;
}

}  // namespace win32test
