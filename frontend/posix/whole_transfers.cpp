// Whole writes to a descriptor: a pipe or a terminal may take fewer bytes than
// asked for, and a signal may interrupt a write before any byte went.
#include <unistd.h>

#include <cerrno>

#include "frontend/posix/posix.hpp"

namespace frontend::posix {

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
