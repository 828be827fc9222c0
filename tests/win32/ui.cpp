/*
 * Finds windows by polling and works them through messages, which lets the same code serve its own
 * process and others. Reads and setText wait for an answer, but with a timeout, so a hung window
 * cannot block the caller for good. Clicks and keys are posted and return before the window has
 * handled them, so a caller that needs the outcome must wait for it, for instance with
 * waitUntilGone.
 */
#include "ui.hpp"

namespace win32test {

namespace {

constexpr int kFieldId = 101;
constexpr DWORD kPollMs = 20;
constexpr UINT kSendTimeoutMs = 5000;

// Holds the caption by reference, which is enough because EnumWindows finishes before
// waitForWindow returns.
struct Search {
  DWORD processId;
  const std::string& caption;
  HWND found;
};

// TRUE moves on to the next window; FALSE ends the enumeration with the match stored.
BOOL CALLBACK considerWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (search->processId != 0 && owner != search->processId) return TRUE;
  if (!IsWindowVisible(window)) return TRUE;
  if (search->caption.empty()) {
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    // #32770 is the system's window class for dialogs, message boxes included.
    if (lstrcmpA(className, "#32770") != 0) return TRUE;
  } else if (textOf(window) != search->caption) {
    return TRUE;
  }
  search->found = window;
  return FALSE;
}

struct MessageSearch {
  HWND found;
  std::string text;
};

BOOL CALLBACK considerStatic(HWND control, LPARAM parameter) {
  auto* search = reinterpret_cast<MessageSearch*>(parameter);
  char className[32] = {};
  GetClassNameA(control, className, sizeof className);
  const LONG style = GetWindowLongA(control, GWL_STYLE);
  // The type is a number in the low style bits, not a flag, so it is masked out before the
  // comparison.
  if (lstrcmpiA(className, "Static") != 0 || (style & SS_TYPEMASK) == SS_ICON) return TRUE;
  search->found = control;
  search->text = textOf(control);
  return FALSE;
}

}  // namespace

HWND waitForWindow(DWORD processId, DWORD timeoutMs, const std::string& caption) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  // The test comes last, so even a timeout of 0 looks once.
  do {
    Search search{processId, caption, nullptr};
    EnumWindows(considerWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) return search.found;
    Sleep(kPollMs);
  } while (GetTickCount64() < deadline);
  return nullptr;
}

bool waitUntilGone(HWND window, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (IsWindow(window)) {
    if (GetTickCount64() >= deadline) return false;
    Sleep(kPollMs);
  }
  return true;
}

HWND promptField(HWND prompt) { return GetDlgItem(prompt, kFieldId); }

bool isPrompt(HWND window) { return promptField(window) != nullptr; }

std::string textOf(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs,
                           &length)) {
    return {};
  }
  // Room for the ending NUL, which the copied count leaves out: "abc" needs 4 bytes and is cut
  // back to 3.
  std::string text(length + 1, '\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_ABORTIFHUNG, kSendTimeoutMs, &copied)) {
    return {};
  }
  text.resize(copied);
  return text;
}

std::string reportText(HWND box) {
  MessageSearch search{nullptr, {}};
  EnumChildWindows(box, considerStatic, reinterpret_cast<LPARAM>(&search));
  return search.text;
}

void clickButton(HWND dialog, int id) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void pressKey(HWND window, UINT virtualKey) {
  const UINT scanCode = MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
  // The low word is the repeat count and the scan code starts at bit 16. For Enter, scan code 0x1C
  // gives 0x001C0001; key-up adds bits 30 and 31, the previous state and the release, giving
  // 0xC01C0001.
  PostMessageA(window, WM_KEYDOWN, virtualKey, 1 | (scanCode << 16));
  PostMessageA(window, WM_KEYUP, virtualKey, 1 | (scanCode << 16) | (3u << 30));
}

void typeChars(HWND field, const std::string& text) {
  for (const char byte : text) {
    // Without the cast, a byte such as 0xE9 would be sign-extended where char is signed.
    PostMessageA(field, WM_CHAR, static_cast<unsigned char>(byte), 1);
  }
}

void setText(HWND window, const std::string& text) {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                      SMTO_ABORTIFHUNG, kSendTimeoutMs, &ignored);
}

// Only CR is replaced: "a\r\nb" becomes "a<CR>", a line feed and "b".
std::string visible(const std::string& text) {
  std::string shown;
  for (const char byte : text) {
    if (byte == '\r') {
      shown += "<CR>";
    } else {
      shown += byte;
    }
  }
  return shown;
}

}  // namespace win32test
