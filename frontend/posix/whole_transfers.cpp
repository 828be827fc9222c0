// Whole reads and writes on a descriptor: a read or a write may move fewer
// bytes than asked for, and a signal may interrupt one before any byte went.
#include <unistd.h>

#include <cerrno>

#include "frontend/posix/posix.hpp"

namespace frontend::posix {

int readAll(int descriptor, std::string& bytes, std::size_t& got, bool oneRead) {
  while (got < bytes.size()) {
    const ssize_t part = ::read(descriptor, bytes.data() + got, bytes.size() - got);
    if (part < 0 && errno == EINTR) continue;
    if (part < 0) return errno;
    got += static_cast<std::size_t>(part);
    if (part == 0 || oneRead) break;
  }
  return 0;
}

int writeAll(int descriptor, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;  // no progress and no reason: do not spin
    done += static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace frontend::posix
