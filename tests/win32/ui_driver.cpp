// A console driver for the programs' windows, for scripts that start a program
// the way a shell does (wine unmarkify.exe ...) and then act on its windows:
//
//   win32_ui_driver [--seconds N] wait             waits for the prompt or the report
//                                                  box and prints "prompt" or "report"
//   win32_ui_driver [--seconds N] prompt [--type TEXT] ok|enter|cancel|escape|close
//   win32_ui_driver [--seconds N] report           prints the report text, CR shown
//                                                  as <CR>, and presses OK
//   win32_ui_driver hold FILE SECONDS              keeps FILE open, shared with no one
//   win32_ui_driver attrib hidden|system|readonly|normal FILE
//
// It gives up after N seconds (default 20) with exit code 1; a window that does
// not close in that time has its program ended. Exit code 2: bad usage.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui.hpp"

namespace {

DWORD waitMs = 20000;

int usage() {
  std::fputs("usage: win32_ui_driver [--seconds N] wait | prompt [--type TEXT] "
             "ok|enter|cancel|escape|close | report\n"
             "       win32_ui_driver hold FILE SECONDS | attrib hidden|system|readonly|normal FILE\n",
             stderr);
  return 2;
}

// Ends the window's program when the window outstays the time given.
int closeOrEnd(HWND window) {
  if (win32test::waitUntilGone(window, waitMs)) return 0;
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, processId);
  if (process != nullptr) {
    TerminateProcess(process, 1);
    CloseHandle(process);
  }
  std::fputs("the window did not close; its program was ended\n", stderr);
  return 1;
}

HWND findWindow() {
  const HWND window = win32test::waitForWindow(0, waitMs);
  if (window == nullptr) std::fputs("no window captioned Unmarkify\n", stderr);
  return window;
}

int waitCommand() {
  const HWND window = findWindow();
  if (window == nullptr) return 1;
  std::puts(win32test::isPrompt(window) ? "prompt" : "report");
  return 0;
}

int promptCommand(const std::vector<std::string>& args) {
  std::string typed;
  std::size_t next = 0;
  if (args.size() >= 2 && args[0] == "--type") {
    typed = args[1];
    next = 2;
  }
  if (args.size() != next + 1) return usage();
  const std::string action = args[next];
  const HWND prompt = findWindow();
  if (prompt == nullptr) return 1;
  if (!win32test::isPrompt(prompt)) {
    std::fputs("the window is not the prompt\n", stderr);
    return 1;
  }
  const HWND field = win32test::promptField(prompt);
  if (!typed.empty()) win32test::setText(field, typed);
  if (action == "ok") {
    win32test::clickButton(prompt, IDOK);
  } else if (action == "enter") {
    win32test::pressKey(field, VK_RETURN);
  } else if (action == "cancel") {
    win32test::clickButton(prompt, IDCANCEL);
  } else if (action == "escape") {
    win32test::pressKey(field, VK_ESCAPE);
  } else if (action == "close") {
    PostMessageA(prompt, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else {
    return usage();
  }
  return closeOrEnd(prompt);
}

int reportCommand() {
  const HWND box = findWindow();
  if (box == nullptr) return 1;
  if (win32test::isPrompt(box)) {
    std::fputs("the window is the prompt, not the report box\n", stderr);
    return 1;
  }
  const std::string shown = win32test::visible(win32test::reportText(box)) + "\n";
  std::fwrite(shown.data(), 1, shown.size(), stdout);
  std::fflush(stdout);
  win32test::clickButton(box, IDOK);
  return closeOrEnd(box);
}

int holdCommand(const std::string& name, const std::string& seconds) {
  const HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot open %s\n", name.c_str());
    return 1;
  }
  std::puts("holding");
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(std::atoi(seconds.c_str())) * 1000);
  CloseHandle(file);
  return 0;
}

int attribCommand(const std::string& attribute, const std::string& name) {
  DWORD value = 0;
  if (attribute == "hidden") {
    value = FILE_ATTRIBUTE_HIDDEN;
  } else if (attribute == "system") {
    value = FILE_ATTRIBUTE_SYSTEM;
  } else if (attribute == "readonly") {
    value = FILE_ATTRIBUTE_READONLY;
  } else if (attribute == "normal") {
    value = FILE_ATTRIBUTE_NORMAL;
  } else {
    return usage();
  }
  return SetFileAttributesA(name.c_str(), value) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Exact bytes out: no LF to CR LF translation.
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args[0] == "--seconds") {
    waitMs = static_cast<DWORD>(std::atoi(args[1].c_str())) * 1000;
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) return usage();
  const std::string command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "wait" && rest.empty()) return waitCommand();
  if (command == "prompt") return promptCommand(rest);
  if (command == "report" && rest.empty()) return reportCommand();
  if (command == "hold" && rest.size() == 2) return holdCommand(rest[0], rest[1]);
  if (command == "attrib" && rest.size() == 2) return attribCommand(rest[0], rest[1]);
  return usage();
}
