// File access through POSIX calls. A file is open exclusively while this
// process holds an exclusive flock on it; only regular files are disk files.
// Names are used byte for byte and may be as long as the system takes them.
// Inputs are opened for reading alone. An output that is a regular file, or
// none yet, is written into a temporary file beside it, which replaces it
// only once every byte is written and closed: a failure leaves the old one.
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

struct OpenFile {
  int descriptor = -1;
  bool output = false;   // opened by openOutputFile
  bool regular = false;  // a regular file: measured and positioned; as an output, replaced
  int old = -1;             // an output's old file, held locked until it is replaced
  std::string name{};       // an output's name
  std::string temporary{};  // an output's new file, renamed over the name when whole
  bool failed = false;    // a write to the output failed: the old file stays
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
  } else if (holdsNul(name) || number < 0 || openFiles.count(number) != 0) {
    noteError(EINVAL);
  } else {
    return false;
  }
  return true;
}

// Opens and takes the exclusive lock; -1 when either fails, with errno saying
// why. Never creates a file. Non-blocking, so that neither a FIFO nor a
// device can hold the open up; no controlling terminal is ever taken on.
int openLocked(const std::string& name, int access) {
  int descriptor;
  do {
    descriptor = ::open(name.c_str(), access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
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

// The first plain file whose name matches the wildcards in the folder (the
// current one when empty), passing over hidden names; empty when none.
std::string firstMatchIn(const std::string& directory, const std::string& wanted) {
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

// Gives up an output: its temporary file goes, its old file stays as it was.
void abandon(OpenFile& file) {
  if (!file.temporary.empty()) {
    ::unlink(file.temporary.c_str());
    posix::forgetTemporary();
  }
  if (file.old >= 0) ::close(file.old);
}

}  // namespace

// A name that is a file is that file, whatever bytes it holds ("*", "?", a
// leading "." included): the user named it. Only a name that is no file, and
// whose last part holds "*" or "?", is a pattern, matched against the entries
// of its directory part, where hidden names never match; a name ending in "/"
// stands for every file of that directory.
std::string lookupFirstMatch(const std::string& pattern) {
  if (pattern.empty() || holdsNul(pattern)) {
    noteError(ENOENT);
    return {};
  }
  const std::size_t separator = pattern.rfind('/');
  const std::string directory =
      separator == std::string::npos ? std::string() : pattern.substr(0, separator + 1);
  const std::string wanted = pattern.substr(directory.size());
  if (wanted.empty()) return firstMatchIn(directory, "*");

  struct stat status {};
  if (::stat(pattern.c_str(), &status) == 0) {
    if (S_ISREG(status.st_mode)) return wanted;
    noteFailure(S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "not a regular file");
    return {};
  }
  if (errno == ENOENT && hasWildcard(wanted)) return firstMatchIn(directory, wanted);
  noteError(errno);
  return {};
}

// For reading alone: the page is never created, never held writable, and a
// page deleted since the lookup is missing, not empty. The lock still keeps
// another holder out, as a lock works on a descriptor opened for reading.
void openInputFile(const std::string& name, std::int16_t number) {
  if (refused(name, number)) return;
  const int descriptor = openLocked(name, O_RDONLY);
  if (descriptor < 0) {
    noteError(errno);
    return;
  }
  if (::lseek(descriptor, 0, SEEK_SET) != 0) {  // a FIFO or a socket cannot be positioned
    noteError(errno);
    ::close(descriptor);
    return;
  }
  openFiles[number] = {
      .descriptor = descriptor, .output = false, .regular = isRegularFile(descriptor)};
}

// The old file is opened for writing, never through a symbolic link, and
// locked, so that one that is read-only, a directory, a FIFO that nobody
// reads or a file that another process holds fails here, untouched. A link
// there is replaced, not written through. Anything that is not a regular
// file (a FIFO with a reader, a device) is written into as it is: it has no
// text to keep. Otherwise the text goes into a temporary file that takes the
// old file's permissions (and owner, where the system allows), or 0666 less
// the umask when there was none.
void openOutputFile(const std::string& name, std::int16_t number) {
  if (refused(name, number)) return;
  const int old = openLocked(name, O_WRONLY | O_NOFOLLOW);
  if (old < 0 && errno != ENOENT && errno != ELOOP) {
    noteError(errno);
    return;
  }
  struct stat status {};
  if (old >= 0 && (::fstat(old, &status) != 0 || !S_ISREG(status.st_mode))) {
    openFiles[number] = {.descriptor = old, .output = true, .regular = false};
    return;
  }
  OpenFile file{.descriptor = -1, .output = true, .regular = true, .old = old, .name = name};
  file.descriptor = posix::createTemporary(name, file.temporary);
  if (file.descriptor < 0) {
    noteError(errno);
    file.temporary.clear();
    abandon(file);
    return;
  }
  if (old >= 0) {
    if (status.st_uid != ::geteuid() || status.st_gid != ::getegid()) {
      static_cast<void>(::fchown(file.descriptor, status.st_uid, status.st_gid));
    }
    static_cast<void>(::fchmod(file.descriptor, status.st_mode & 07777));
  }
  openFiles[number] = std::move(file);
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
// on; stops at the first failure, which dooms the output.
void writeText(std::int16_t number, const std::string& text) {
  const auto file = openFiles.find(number);
  if (file == openFiles.end() || !file->second.output) return;
  if (const int error = posix::writeAll(file->second.descriptor, text)) {
    noteError(error);
    file->second.failed = true;
  }
}

// Closing also releases the locks; the record goes whatever happens. An
// output's close may be where a full disk or a network file system first
// says that the bytes did not arrive, so its failure counts. A whole output
// is renamed over its name; one that failed is removed and the old file
// stays.
void closeFile(std::int16_t number) {
  const auto found = openFiles.find(number);
  if (found == openFiles.end()) return;
  OpenFile file = std::move(found->second);
  openFiles.erase(found);
  if (::close(file.descriptor) != 0 && file.output) {
    noteError(errno);
    file.failed = true;
  }
  if (file.temporary.empty()) return;
  if (!file.failed) {
    if (::rename(file.temporary.c_str(), file.name.c_str()) == 0) {
      file.temporary.clear();
      posix::forgetTemporary();
    } else {
      noteError(errno);
    }
  }
  abandon(file);
}

std::string takeFailure() {
  std::string reason;
  reason.swap(firstFailure);
  return reason;
}

}  // namespace frontend
