// When the prompt and the report are windows, and the plugin that draws them.
#include "frontend/posix/desktop.hpp"

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/posix/gtk/gtk_windows.h"
#include "frontend/posix/posix.hpp"

namespace frontend {
namespace {

constexpr std::size_t kKeptBytes = 255;

enum class Mode { automatic, always, never };

Mode mode() {
  const char* const chosen = std::getenv("UNMARKIFY_WINDOWS");
  if (chosen == nullptr) return Mode::automatic;
  if (std::strcmp(chosen, "always") == 0) return Mode::always;
  if (std::strcmp(chosen, "never") == 0) return Mode::never;
  return Mode::automatic;
}

bool named(const char* variable) {
  const char* const value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// A launcher or a file manager gives the program /dev/null, a socket to a
// log, or nothing at all; a shell gives it a terminal, a pipe or a file.
bool startedFromDesktop(int fd) {
  if (::isatty(fd) == 1) return false;
  struct stat status {};
  if (::fstat(fd, &status) != 0) return true;
  return !S_ISFIFO(status.st_mode) && !S_ISREG(status.st_mode);
}

bool promptWasWindow = false;

bool windowsWanted(int fd) {
  if (!named("WAYLAND_DISPLAY") && !named("DISPLAY")) return false;
  switch (mode()) {
    case Mode::always: return true;
    case Mode::never: return false;
    case Mode::automatic: break;
  }
  return promptWasWindow || startedFromDesktop(fd);
}

using PromptWindow = decltype(&unmarkifyPromptWindow);
using ReportWindow = decltype(&unmarkifyReportWindow);

struct Plugin {
  PromptWindow prompt = nullptr;
  ReportWindow report = nullptr;
};

// Whether nobody but root and the user who runs the program can have put the
// file there or changed it: the file and every folder above it belong to one
// of them and no one else may write them. A folder that others may write
// counts only with the sticky bit (as /tmp has it), which keeps them from
// renaming or removing what root or the user owns in it. The path is
// resolved first, so the check and the load see the same file.
bool trustedPlace(const std::string& path, std::string& resolved) {
  char real[PATH_MAX];
  if (::realpath(path.c_str(), real) == nullptr) return false;
  resolved = real;
  const uid_t user = ::geteuid();
  std::string at = resolved;
  for (bool file = true;; file = false) {
    struct stat status {};
    if (::lstat(at.c_str(), &status) != 0) return false;
    if (status.st_uid != 0 && status.st_uid != user) return false;
    const bool othersWrite = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    if (othersWrite && (file || (status.st_mode & S_ISVTX) == 0)) return false;
    if (at == "/") return true;
    at.erase(std::max<std::size_t>(at.rfind('/'), 1));
  }
}

// The plugin lies at the same place relative to the program in the build tree
// and under any install prefix, and is loaded only from a trusted place: a
// copy of the program run from a shared folder must not load what another
// user put beside it. Bound at once (RTLD_NOW), so that a plugin whose GTK is
// missing or too old fails here and not in the middle of a call. It stays
// loaded: GTK cannot be unloaded.
Plugin load() {
  char self[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return {};
  std::string path(self, static_cast<std::size_t>(length));
  path.erase(path.rfind('/') + 1);
  path += UNMARKIFY_GTK_PLUGIN;
  std::string resolved;
  if (!trustedPlace(path, resolved)) return {};
  void* const handle = ::dlopen(resolved.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return {};
  Plugin plugin{reinterpret_cast<PromptWindow>(::dlsym(handle, UNMARKIFY_PROMPT_WINDOW)),
                reinterpret_cast<ReportWindow>(::dlsym(handle, UNMARKIFY_REPORT_WINDOW))};
  if (plugin.prompt == nullptr || plugin.report == nullptr) {
    ::dlclose(handle);
    return {};
  }
  return plugin;
}

const Plugin& plugin() {
  static const Plugin loaded = load();
  return loaded;
}

}  // namespace

std::optional<std::string> promptInWindow(const std::string& prompt, const std::string& caption,
                                          const std::string& defaultText, std::int16_t x,
                                          std::int16_t y) {
  if (!windowsWanted(STDIN_FILENO) || plugin().prompt == nullptr) return std::nullopt;
  char typed[kKeptBytes + 1];
  if (plugin().prompt(caption.c_str(), prompt.c_str(), defaultText.c_str(), x, y, typed,
                      sizeof typed) == 0) {
    return std::nullopt;
  }
  promptWasWindow = true;
  return std::string(typed);
}

bool reportInWindow(const std::vector<std::string>& lines,
                    const std::vector<std::string>& failures, const std::string& caption) {
  if (!windowsWanted(STDOUT_FILENO) || plugin().report == nullptr) return false;
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += '\n';
    text += posix::shownSafely(line);
  }
  if (!failures.empty()) text += '\n';
  for (const std::string& failure : failures) {
    text += '\n';
    text += failure;
  }
  return plugin().report(caption.c_str(), text.c_str()) != 0;
}

}  // namespace frontend
