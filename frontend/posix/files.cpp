// File access through POSIX calls. A file is open exclusively while this
// process holds an exclusive flock on it; only regular files are disk files.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "frontend/platform.hpp"
#include "frontend/posix/posix.hpp"

namespace frontend {
namespace {

constexpr std::size_t kMaxNameBytes = 255;
constexpr std::size_t kMaxPatternBytes = 256;

struct OpenFile {
  int descriptor;
  bool output;   // opened by openOutputFile
  bool regular;  // a regular file: measured, positioned and truncated
};

// At most one record at a time in practice: the driver closes each file
// before it opens the next.
std::map<std::int16_t, OpenFile> openFiles;

// The first failure since takeFailure last ran, in the system's words: the
// first one is the cause, what fails after it follows from it.
std::string firstFailure;

void noteFailure(const std::string& reason) {
  if (firstFailure.empty()) firstFailure = reason;
}

void noteError(int error) { noteFailure(std::strerror(error)); }

bool isHidden(const std::string& name) { return !name.empty() && name.front() == '.'; }

bool hasWildcard(const std::string& name) {
  return name.find_first_of("*?") != std::string::npos;
}

// The system would read such a name only up to its NUL: another file.
bool holdsNul(const std::string& name) { return name.find('\0') != std::string::npos; }

// Empty when the path is a regular file or a symbolic link that leads to one,
// else why not. Asked of the file system without opening it, so a FIFO or a
// device is never touched.
std::string notRegularBecause(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::strerror(errno);
  if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
  return S_ISREG(status.st_mode) ? std::string() : "not a regular file";
}

bool isRegularFile(int descriptor) {
  struct stat status {};
  return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

// "*" matches any run of bytes and "?" any one byte, as in the shell; every
// other byte, "[" and "\" included, matches only itself. Backtracks to the
// last "*" only, which is enough for these two wildcards.
bool matchesWildcards(const std::string& pattern, const std::string& name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string::npos;
  std::size_t starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      starName = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

struct CloseDirectory {
  void operator()(DIR* listing) const { ::closedir(listing); }
};

// Notes why a name or a number is refused, if it is.
bool refused(const std::string& name, std::int16_t number) {
  if (name.empty()) {
    noteError(ENOENT);
  } else if (name.size() > kMaxNameBytes) {
    noteError(ENAMETOOLONG);
  } else if (hasWildcard(name) || holdsNul(name) || number < 0 || openFiles.count(number) != 0) {
    noteError(EINVAL);
  } else {
    return false;
  }
  return true;
}

// Opens, creating a missing file, and takes the exclusive lock; -1 when
// either fails, with errno saying why. Non-blocking, so that neither a FIFO nor a device can hold
// the open up; no controlling terminal is ever taken on.
int openLocked(const std::string& name, int access) {
  int descriptor;
  do {
    descriptor = ::open(name.c_str(), access | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return -1;
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return -1;
  }
  return descriptor;
}

}  // namespace

// The name part of the pattern is matched against the entries of its
// directory part (the current directory when there is none); a name without
// wildcards is the file itself. Hidden names (a leading ".") never match, not
// even when given exactly.
std::string lookupFirstMatch(const std::string& pattern) {
  if (pattern.size() > kMaxPatternBytes) {
    noteError(ENAMETOOLONG);
    return {};
  }
  if (pattern.empty() || holdsNul(pattern)) {
    noteError(ENOENT);
    return {};
  }
  const std::size_t separator = pattern.rfind('/');
  const std::string directory =
      separator == std::string::npos ? std::string() : pattern.substr(0, separator + 1);
  std::string wanted = pattern.substr(directory.size());
  if (wanted.empty()) wanted.assign(1, '*');  // a directory stands for every file in it

  if (!hasWildcard(wanted)) {
    const std::string problem = isHidden(wanted) ? "hidden file" : notRegularBecause(pattern);
    if (problem.empty()) return wanted;
    noteFailure(problem);
    return {};
  }
  const std::unique_ptr<DIR, CloseDirectory> listing(
      ::opendir(directory.empty() ? "." : directory.c_str()));
  if (!listing) {
    noteError(errno);
    return {};
  }
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string name = entry->d_name;
    if (!isHidden(name) && matchesWildcards(wanted, name) &&
        notRegularBecause(directory + name).empty()) {
      return name;
    }
  }
  noteError(ENOENT);
  return {};
}

// Read and write access first, read only when that is refused (a read-only
// file or file system).
void openInputFile(const std::string& name, std::int16_t number) {
  if (refused(name, number)) return;
  int descriptor = openLocked(name, O_RDWR);
  if (descriptor < 0) descriptor = openLocked(name, O_RDONLY);
  if (descriptor < 0) {
    noteError(errno);
    return;
  }
  if (::lseek(descriptor, 0, SEEK_SET) != 0) {  // a FIFO or a socket cannot be positioned
    noteError(errno);
    ::close(descriptor);
    return;
  }
  openFiles[number] = {descriptor, false, isRegularFile(descriptor)};
}

// Emptied only once the lock is held, so that a file another process holds is
// never cut: hence no O_TRUNC.
void openOutputFile(const std::string& name, std::int16_t number) {
  if (refused(name, number)) return;
  const int descriptor = openLocked(name, O_WRONLY);
  if (descriptor < 0) {
    noteError(errno);
    return;
  }
  const bool regular = isRegularFile(descriptor);
  if (regular && (::lseek(descriptor, 0, SEEK_SET) != 0 || ::ftruncate(descriptor, 0) != 0)) {
    noteError(errno);
    ::close(descriptor);
    return;
  }
  openFiles[number] = {descriptor, true, regular};
}

std::int64_t fileLength(std::int16_t number) {
  const auto file = openFiles.find(number);
  if (file == openFiles.end() || !file->second.regular) return 0;
  struct stat status {};
  if (::fstat(file->second.descriptor, &status) != 0) {
    noteError(errno);
    return 0;
  }
  return status.st_size;
}

// One read may stop short of count on a regular file (a signal, or Linux's
// cap of a little under 2 GiB per call) without the file having ended, and a
// regular file never makes a read wait: so reading on until count bytes or
// the end gives what one whole read gives. Anything else gets one read.
std::string readBytes(std::int16_t number, std::int32_t count) {
  const auto file = openFiles.find(number);
  if (file == openFiles.end() || file->second.output || count <= 0) return {};
  std::string bytes;
  try {
    bytes.resize(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    noteError(ENOMEM);
    return {};
  }
  std::size_t got = 0;
  if (const int error = posix::readAll(file->second.descriptor, bytes, got, !file->second.regular)) {
    noteError(error);
    return {};
  }
  bytes.resize(got);
  return bytes;
}

// Writes on after a partial write for the same reasons as readBytes reads
// on; stops at the first failure, leaving what was written.
void writeText(std::int16_t number, const std::string& text) {
  const auto file = openFiles.find(number);
  if (file == openFiles.end() || !file->second.output) return;
  if (const int error = posix::writeAll(file->second.descriptor, text)) noteError(error);
}

// Closing also releases the lock; the record goes whether or not the cut and
// the close succeed. An output's close may be where a full disk or a network
// file system first says that the bytes did not arrive, so its failure counts.
void closeFile(std::int16_t number) {
  const auto file = openFiles.find(number);
  if (file == openFiles.end()) return;
  const int descriptor = file->second.descriptor;
  const bool output = file->second.output;
  if (output && file->second.regular) {
    const off_t position = ::lseek(descriptor, 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(descriptor, position) != 0) noteError(errno);
  }
  if (::close(descriptor) != 0 && output) noteError(errno);
  openFiles.erase(file);
}

std::string takeFailure() {
  std::string reason;
  reason.swap(firstFailure);
  return reason;
}

}  // namespace frontend
