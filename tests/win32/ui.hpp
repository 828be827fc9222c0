// Finding and working the programs' two windows from outside: the prompt
// dialog and the report box, both captioned "Unmarkify". Used by the dialog
// tests (same process), the end-to-end runner and the command-line driver.
#pragma once

#include <windows.h>

#include <string>

namespace win32test {

// The visible top-level window with the caption that belongs to the process
// (0: any process), or null when none shows up within the timeout. An empty
// caption stands for any dialog window, whatever its title.
HWND waitForWindow(DWORD processId, DWORD timeoutMs, const std::string& caption = "Unmarkify");

// Whether the window is gone within the timeout.
bool waitUntilGone(HWND window, DWORD timeoutMs);

// The prompt holds the text field; the report box does not.
bool isPrompt(HWND window);
HWND promptField(HWND prompt);

// Text of any window, also of another process, through WM_GETTEXT.
std::string textOf(HWND window);

// The message of a report box: the text of its Static control that is no icon.
std::string reportText(HWND box);

// Button press as the dialog sees it: WM_COMMAND with the button's id.
void clickButton(HWND dialog, int id);

// A key pressed and released on the window, through the owner's message loop.
void pressKey(HWND window, UINT virtualKey);

// Typing, one WM_CHAR per byte; and setting the whole text at once.
void typeChars(HWND field, const std::string& text);
void setText(HWND window, const std::string& text);

// CR as the four characters <CR>, so that exact bytes can be compared as text.
std::string visible(const std::string& text);

}  // namespace win32test
