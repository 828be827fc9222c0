// Pieces of the Win32 platform layer that its tests reach directly.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace frontend::win32 {

// The command line without the program name and the spaces that follow it. A
// name that starts with a double quote runs up to the next one (or the end); an
// unquoted one up to the first byte of code 32 or less, which stays in the tail
// unless it is a space. Nothing is trimmed at the end.
std::string commandTailOf(const std::string& commandLine);

// The message box of the report: the text (lone CR bytes between its lines)
// under the caption, in the style given; returns when it has been dismissed.
void showMessage(const std::string& text, std::int32_t style, const std::string& caption);

// The system's words for an error code, without the line end.
std::string systemReason(DWORD error);

// The module instance handle taken by startUp; null before it.
HINSTANCE moduleInstance();

// Gives back to the system the large blocks that were freed and kept for
// reuse (see memory.cpp); blocks in use stay.
void releaseKeptMemory();

// Brings the pages of a committed range in at once, before they are written
// whole; a range that cannot be locked is left to fault in on first touch.
void faultIn(void* start, std::size_t size);

// The prompt dialog's controls.
inline constexpr int kFieldId = 101;
inline constexpr int kLabelId = 102;

// Size of the zeroed block that holds the prompt's dialog template; the longest
// texts (caption 60, prompt and default text 256 characters) fit in it.
inline constexpr std::size_t kPromptTemplateSize = 1536;

// The prompt's in-memory dialog template: header, then the text field, OK,
// CANCEL and the label, each on a 4-byte boundary. Each text byte becomes one
// 16-bit unit of the same value; a text ends at its first NUL byte and is cut
// to 60 (caption) or 256 (prompt, default text) characters.
std::vector<std::uint8_t> promptTemplate(const std::string& prompt, const std::string& caption,
                                         const std::string& defaultText);

}  // namespace frontend::win32
