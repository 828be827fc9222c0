// File access on KERNEL32: exclusive opens under small file numbers, whole
// reads and exact writes, and the first-match lookup. Every failure is quiet:
// the operation gives its empty or zero result and the caller goes on.
#include <map>
#include <string>
#include <new>

#include "frontend/platform.hpp"
#include "frontend/win32/win32.hpp"

namespace frontend {

namespace {

// No critical-error box and no open-file error box: a missing disk or an
// unreadable medium fails the call instead of asking the user.
constexpr UINT kQuietErrors = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;

// Runs one system call with the error boxes off, then restores the caller's mode.
template <typename Call>
auto quietly(Call call) {
  const UINT previous = SetErrorMode(kQuietErrors);
  auto result = call();
  SetErrorMode(previous);
  return result;
}

constexpr std::size_t kLongestName = 255;
constexpr std::size_t kLongestPattern = 256;

// Entries the lookup passes over; "." and ".." are directories.
constexpr DWORD kNeverMatched =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;

enum class Mode { input, output };

struct OpenFile {
  HANDLE handle;
  Mode mode;
  bool disk;  // FILE_TYPE_DISK; devices and pipes are neither measured nor truncated
};

// Keyed by file number; a number is open at most once.
std::map<std::int16_t, OpenFile> openFiles;

// The first failure since takeFailure last ran, in the system's words.
std::string firstFailure;

void noteError(DWORD error) {
  if (firstFailure.empty()) firstFailure = win32::systemReason(error);
}

// The last successful search stays open until the next lookup.
HANDLE searchHandle = INVALID_HANDLE_VALUE;

// A NUL byte would end the name early at the system call, so such a name is
// refused like a wildcard rather than opening a shorter one.
bool holdsNul(const std::string& name) { return name.find('\0') != std::string::npos; }

// Notes why a name or a number is refused, if it is.
bool acceptable(const std::string& name, std::int16_t number) {
  if (!name.empty() && name.size() <= kLongestName && !holdsNul(name) &&
      name.find_first_of("*?") == std::string::npos && number >= 0 &&
      !openFiles.contains(number)) {
    return true;
  }
  noteError(name.size() > kLongestName ? ERROR_FILENAME_EXCED_RANGE : ERROR_INVALID_NAME);
  return false;
}

HANDLE create(const std::string& name, DWORD access) {
  return quietly([&] {
    return CreateFileA(name.c_str(), access, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
  });
}

bool isDisk(HANDLE handle) {
  return quietly([&] { return GetFileType(handle); }) == FILE_TYPE_DISK;
}

bool rewind(HANDLE handle) {
  return quietly([&] { return SetFilePointer(handle, 0, nullptr, FILE_BEGIN); }) !=
         INVALID_SET_FILE_POINTER;
}

void closeQuietly(HANDLE handle) {
  quietly([&] { return CloseHandle(handle); });
}

// For the calls that fail after a successful create: the handle goes again.
void failAndClose(HANDLE handle) {
  noteError(GetLastError());
  closeQuietly(handle);
}

const OpenFile* openAs(std::int16_t number, Mode mode) {
  const auto found = openFiles.find(number);
  return found != openFiles.end() && found->second.mode == mode ? &found->second : nullptr;
}

}  // namespace

std::string win32::systemReason(DWORD error) {
  char words[256] = {};
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                     0, words, sizeof words, nullptr);
  std::string reason = length > 0 ? std::string(words, length) : "error " + std::to_string(error);
  while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n')) reason.pop_back();
  return reason;
}

std::string lookupFirstMatch(const std::string& pattern) {
  if (searchHandle != INVALID_HANDLE_VALUE) {
    quietly([] { return FindClose(searchHandle); });
    searchHandle = INVALID_HANDLE_VALUE;
  }
  if (pattern.size() > kLongestPattern || holdsNul(pattern)) {
    noteError(pattern.size() > kLongestPattern ? ERROR_FILENAME_EXCED_RANGE : ERROR_INVALID_NAME);
    return {};
  }
  std::string wanted = pattern;
  // A drive or a directory stands for every file in it.
  if (!wanted.empty() && (wanted.back() == ':' || wanted.back() == '\\')) wanted += "*.*";

  WIN32_FIND_DATAA entry{};
  const HANDLE search = quietly([&] { return FindFirstFileA(wanted.c_str(), &entry); });
  if (search == INVALID_HANDLE_VALUE) {
    noteError(GetLastError());
    return {};
  }
  while ((entry.dwFileAttributes & kNeverMatched) != 0) {
    if (!quietly([&] { return FindNextFileA(search, &entry); })) {
      quietly([&] { return FindClose(search); });
      noteError(ERROR_FILE_NOT_FOUND);
      return {};
    }
  }
  searchHandle = search;
  return entry.cFileName;
}

void openInputFile(const std::string& name, std::int16_t number) {
  if (!acceptable(name, number)) return;
  HANDLE handle = create(name, GENERIC_READ | GENERIC_WRITE);
  // A read-only file still opens for reading.
  if (handle == INVALID_HANDLE_VALUE) handle = create(name, GENERIC_READ);
  if (handle == INVALID_HANDLE_VALUE) {
    noteError(GetLastError());
    return;
  }
  const bool disk = isDisk(handle);
  if (!rewind(handle)) {
    failAndClose(handle);
    return;
  }
  openFiles.emplace(number, OpenFile{handle, Mode::input, disk});
}

void openOutputFile(const std::string& name, std::int16_t number) {
  if (!acceptable(name, number)) return;
  const HANDLE handle = create(name, GENERIC_WRITE);
  if (handle == INVALID_HANDLE_VALUE) {
    noteError(GetLastError());
    return;
  }
  const bool disk = isDisk(handle);
  if (disk && !(rewind(handle) && quietly([&] { return SetEndOfFile(handle); }))) {
    failAndClose(handle);
    return;
  }
  openFiles.emplace(number, OpenFile{handle, Mode::output, disk});
}

std::int64_t fileLength(std::int16_t number) {
  const auto found = openFiles.find(number);
  if (found == openFiles.end() || !found->second.disk) return 0;
  const HANDLE handle = found->second.handle;
  return quietly([&]() -> std::int64_t {
    DWORD high = 0;
    // A low half of all ones is a real size unless an error code says otherwise.
    SetLastError(NO_ERROR);
    const DWORD low = GetFileSize(handle, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
      noteError(GetLastError());
      return 0;
    }
    return static_cast<std::int64_t>((std::uint64_t{high} << 32) | low);
  });
}

std::string readBytes(std::int16_t number, std::int32_t count) {
  const OpenFile* file = openAs(number, Mode::input);
  if (file == nullptr || count <= 0) return {};
  std::string bytes;
  try {
    // The buffer is written whole, first with zeros: its pages are brought in
    // together rather than one fault at a time.
    bytes.reserve(static_cast<std::size_t>(count));
    win32::faultIn(bytes.data(), bytes.capacity());
    bytes.resize(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    noteError(ERROR_NOT_ENOUGH_MEMORY);
    return {};
  }
  DWORD arrived = 0;
  const BOOL read = quietly([&] {
    return ReadFile(file->handle, bytes.data(), static_cast<DWORD>(count), &arrived, nullptr);
  });
  if (!read) {
    noteError(GetLastError());
    return {};
  }
  bytes.resize(arrived);
  return bytes;
}

void writeText(std::int16_t number, const std::string& text) {
  const OpenFile* file = openAs(number, Mode::output);
  if (file == nullptr || text.empty()) return;
  // A short or failed write leaves what was written.
  DWORD written = 0;
  const BOOL wrote = quietly([&] {
    return WriteFile(file->handle, text.data(), static_cast<DWORD>(text.size()), &written,
                     nullptr);
  });
  if (!wrote) {
    noteError(GetLastError());
  } else if (written < text.size()) {
    noteError(ERROR_HANDLE_DISK_FULL);
  }
}

void closeFile(std::int16_t number) {
  const auto found = openFiles.find(number);
  if (found == openFiles.end()) return;
  const OpenFile file = found->second;
  openFiles.erase(found);
  // The file ends after the last byte written. An output whose cut or close
  // fails may not hold its bytes: that is its failure.
  const bool output = file.mode == Mode::output;
  if (output && file.disk && !quietly([&] { return SetEndOfFile(file.handle); })) {
    noteError(GetLastError());
  }
  if (!quietly([&] { return CloseHandle(file.handle); }) && output) noteError(GetLastError());
}

std::string takeFailure() {
  std::string reason;
  reason.swap(firstFailure);
  return reason;
}

}  // namespace frontend
