// The filter: the whole of standard input stripped to standard output, the
// same bytes that the file form writes, with no report and no file touched.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>
#include <vector>

#include "frontend/driver.hpp"
#include "frontend/posix/posix.hpp"
#include "frontend/strings.hpp"

namespace frontend::posix {
namespace {

constexpr std::size_t kFirstPiece = std::size_t{64} << 10;
constexpr std::size_t kLargestPiece = std::size_t{256} << 20;
constexpr std::size_t kLargestText = kMaxTextLength;

// The rest of a regular file in one piece of its size, as the file form reads.
int readRegular(std::size_t size, std::string& content) {
  if (size > kLargestText) return EFBIG;
  content.resize(size);
  std::size_t got = 0;
  const int error = readAll(STDIN_FILENO, content, got);
  content.resize(got);
  return error;
}

// A pipe or a terminal, whose length nobody knows: pieces that double in size,
// so that a large input takes few reads, joined once at the end, so that the
// input is never held more than twice over.
int readStream(std::string& content) {
  std::vector<std::string> pieces;
  std::size_t total = 0;
  for (bool ended = false; !ended;) {
    std::string piece(std::clamp(total, kFirstPiece, kLargestPiece), '\0');
    std::size_t got = 0;
    if (const int error = readAll(STDIN_FILENO, piece, got)) return error;
    ended = got < piece.size();
    total += got;
    if (total > kLargestText) return EFBIG;
    piece.resize(got);
    pieces.push_back(std::move(piece));
  }
  content.reserve(total);
  for (std::string& piece : pieces) {
    content += piece;
    std::string().swap(piece);
  }
  return 0;
}

// The whole of standard input; the errno that stopped it, EFBIG beyond the
// largest text, ENOMEM when it cannot be held.
int readStandardInput(std::string& content) {
  try {
    struct stat status {};
    if (::fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode)) {
      const off_t position = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
      if (position >= 0 && position <= status.st_size) {
        return readRegular(static_cast<std::size_t>(status.st_size - position), content);
      }
    }
    return readStream(content);
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
}

}  // namespace

std::int32_t runFilter(StripStep strip) {
  std::string content;
  if (const int error = readStandardInput(content)) {
    reportFailure("standard input", error == EFBIG ? kFileTooLarge : std::strerror(error));
    return 1;
  }
  // Nothing but spaces: the file form writes no file, so nothing is written.
  if (onlySpaces(content)) return 0;
  std::string stripped;
  try {
    stripped = strip(content);
  } catch (const std::bad_alloc&) {
    reportFailure("standard input", std::strerror(ENOMEM));
    return 1;
  }
  std::string().swap(content);
  // A reader that has gone ends the program quietly, as it ends any filter.
  std::signal(SIGPIPE, SIG_DFL);
  if (const int error = writeAll(STDOUT_FILENO, stripped)) {
    reportFailure("standard output", std::strerror(error));
    return 1;
  }
  return 0;
}

}  // namespace frontend::posix
