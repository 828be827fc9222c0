// The prompt and the report as windows, for a program started from a desktop.
// Windows are used when a display is named (WAYLAND_DISPLAY or DISPLAY) and
// the prompt's standard input, or the report's standard output, is neither a
// terminal, a pipe nor a regular file; once the prompt was a window the report
// is one too. UNMARKIFY_WINDOWS=always or never forces either way (always
// still needs a display). The windows come from a GTK plugin opened only
// then; when it or GTK cannot be loaded, or no display opens, the caller falls
// back to the terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace frontend {

// The confirmed text (cut to 255 bytes), or empty text when the prompt was
// left; nothing when no window was shown.
std::optional<std::string> promptInWindow(const std::string& prompt, const std::string& caption,
                                          const std::string& defaultText, std::int16_t x,
                                          std::int16_t y);

// Whether the report was shown in a window and dismissed: its lines shown
// safely, and below them, after an empty line, the failures.
bool reportInWindow(const std::vector<std::string>& lines,
                    const std::vector<std::string>& failures, const std::string& caption);

}  // namespace frontend
