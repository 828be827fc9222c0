// The prompt and the report on a terminal or through pipes: the prompt reads
// one line from standard input, the report goes to standard output. Started
// from a desktop, both are windows instead (desktop.hpp).
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "frontend/platform.hpp"
#include "frontend/posix/desktop.hpp"
#include "frontend/posix/posix.hpp"

namespace frontend {
namespace {

using posix::writeAll;

constexpr std::size_t kKeptBytes = 255;

// Lone CR bytes separate the lines of the prompt and of the report.
std::string withLineBreaks(std::string text) {
  std::replace(text.begin(), text.end(), '\r', '\n');
  return text;
}

// Reads standard input up to the first line end, keeping the first bytes of
// the line (enough to cut it to kKeptBytes after a CR before the LF is gone).
// Returns whether the line end was reached; a line that input ends in the
// middle of is still kept in `line`.
bool readLine(std::string& line) {
  constexpr std::size_t kEnough = kKeptBytes + 2;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    const char* const begin = buffer;
    const char* const end = begin + got;
    const char* const lineEnd = std::find(begin, end, '\n');
    const std::size_t room = kEnough - std::min(kEnough, line.size());
    line.append(begin, std::min(room, static_cast<std::size_t>(lineEnd - begin)));
    if (lineEnd != end) return true;
  }
}

}  // namespace

// On a terminal the caption, the prompt and a field marker go to standard
// error (standard output carries only the report), one line is read: Enter
// confirms it, end of input (Ctrl-D) on its own cancels. From a pipe or a file
// one line is read without a prompt, and a last line without a line end
// counts. An empty confirmed line takes the default text, as a field that
// holds it does when confirmed. Only a window has a screen position to honour.
std::string promptForText(const std::string& prompt, const std::string& caption,
                          const std::string& defaultText, std::int16_t x, std::int16_t y) {
  if (auto typed = promptInWindow(prompt, caption, defaultText, x, y)) return *typed;
  const bool terminal = ::isatty(STDIN_FILENO) == 1;
  if (terminal) {
    std::string shown = withLineBreaks(caption);
    shown += '\n';
    shown += withLineBreaks(prompt);
    shown += "\n> ";
    if (!defaultText.empty()) {
      shown += '[';
      shown += withLineBreaks(defaultText);
      shown += "] ";
    }
    writeAll(STDERR_FILENO, shown);
  }
  std::string line;
  const bool ended = readLine(line);
  if (terminal && !ended) {
    writeAll(STDERR_FILENO, "\n");  // the report starts on a line of its own
    return {};
  }
  if (line.size() <= kKeptBytes + 1 && !line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) line = defaultText;
  line = line.substr(0, std::min(line.find('\0'), kKeptBytes));
  return line;
}

// The report on standard output, a line break after every line; the caption
// has no place there. On a terminal, and in a window, names are shown safely;
// into a pipe or a file their bytes go as they are. A window shows the
// caption, and below the report every failure said on standard error.
void showReport(const std::vector<std::string>& lines, const std::string& caption) {
  if (reportInWindow(lines, posix::failuresSaid(), caption)) return;
  const bool terminal = ::isatty(STDOUT_FILENO) == 1;
  std::string text;
  for (const std::string& line : lines) {
    text += terminal ? posix::shownSafely(line) : line;
    text += '\n';
  }
  writeAll(STDOUT_FILENO, text);
}

}  // namespace frontend
