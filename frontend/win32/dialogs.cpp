// The prompt dialog, built from a template assembled in memory (the programs
// carry no resources), and the report box.
#include <new>
#include <utility>
#include <vector>

#include "frontend/platform.hpp"
#include "frontend/win32/win32.hpp"

namespace frontend {

namespace {

// WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER | DS_MODALFRAME; no DS_SETFONT,
// so the dialog takes the system font and the template has no font fields.
constexpr std::uint32_t kDialogStyle = 0x80C80880;
constexpr std::int16_t kDialogX = 65, kDialogY = 65, kDialogWidth = 150, kDialogHeight = 100;

constexpr std::size_t kCaptionLimit = 60;
constexpr std::size_t kTextLimit = 256;

// One control of the prompt, in dialog units.
struct Item {
  std::uint16_t classAtom;  // predefined window class
  std::uint16_t id;
  std::int16_t x, y, width, height;
  std::uint32_t style;
};

// In template order, which is also the tab order of the three tab stops.
// WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL
constexpr Item kField{0x0081, win32::kFieldId, 2, 82, 146, 12, 0x50810080};
// WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON
constexpr Item kOkButton{0x0080, IDOK, 104, 5, 40, 10, 0x50010001};
// WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON
constexpr Item kCancelButton{0x0080, IDCANCEL, 104, 19, 40, 10, 0x50010000};
// WS_CHILD | WS_VISIBLE | SS_LEFT
constexpr Item kLabel{0x0082, win32::kLabelId, 5, 5, 95, 72, 0x50000000};

// Little-endian writers that advance the offset.
void putWord(std::vector<std::uint8_t>& block, std::size_t& at, std::uint16_t value) {
  block[at] = static_cast<std::uint8_t>(value & 0xFF);
  block[at + 1] = static_cast<std::uint8_t>(value >> 8);
  at += 2;
}

void putDword(std::vector<std::uint8_t>& block, std::size_t& at, std::uint32_t value) {
  putWord(block, at, static_cast<std::uint16_t>(value & 0xFFFF));
  putWord(block, at, static_cast<std::uint16_t>(value >> 16));
}

// Each byte becomes the 16-bit unit of the same value, with no code page.
void putText(std::vector<std::uint8_t>& block, std::size_t& at, const std::string& text,
             std::size_t limit) {
  for (std::size_t i = 0; i < text.size() && i < limit && text[i] != '\0'; ++i) {
    putWord(block, at, static_cast<unsigned char>(text[i]));
  }
  putWord(block, at, 0);
}

void putItem(std::vector<std::uint8_t>& block, std::size_t& at, const Item& item,
             const std::string& text) {
  at = (at + 3) & ~std::size_t{3};
  putDword(block, at, item.style);
  putDword(block, at, 0);  // extended style
  putWord(block, at, static_cast<std::uint16_t>(item.x));
  putWord(block, at, static_cast<std::uint16_t>(item.y));
  putWord(block, at, static_cast<std::uint16_t>(item.width));
  putWord(block, at, static_cast<std::uint16_t>(item.height));
  putWord(block, at, item.id);
  putWord(block, at, 0xFFFF);
  putWord(block, at, item.classAtom);
  putText(block, at, text, kTextLimit);
  putWord(block, at, 0);  // no creation data
}

// The requested screen position, handed to the dialog as its creation parameter.
struct Position {
  std::int16_t x;
  std::int16_t y;
};

// The text with which the prompt dialog ended.
std::string confirmedText;

INT_PTR CALLBACK promptProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto* position = reinterpret_cast<const Position*>(lParam);
      if (position->x >= 0 && position->y >= 0) {
        SetWindowPos(dialog, nullptr, position->x, position->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      }
      SetFocus(GetDlgItem(dialog, win32::kFieldId));
      SendDlgItemMessageA(dialog, win32::kFieldId, EM_SETSEL, 0, 0xFFFF0000);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        // The field takes any length; only the read stops at 255 bytes.
        char typed[kTextLimit];
        const int length = GetWindowTextA(GetDlgItem(dialog, win32::kFieldId), typed, kTextLimit);
        confirmedText.assign(typed, static_cast<std::size_t>(length > 0 ? length : 0));
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {  // CANCEL, Esc and the close box
        confirmedText.clear();
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

namespace win32 {

std::vector<std::uint8_t> promptTemplate(const std::string& prompt, const std::string& caption,
                                         const std::string& defaultText) {
  std::vector<std::uint8_t> block(kPromptTemplateSize, 0);
  std::size_t at = 0;
  putDword(block, at, kDialogStyle);
  putDword(block, at, 0);  // extended style
  putWord(block, at, 4);   // items
  putWord(block, at, kDialogX);
  putWord(block, at, kDialogY);
  putWord(block, at, kDialogWidth);
  putWord(block, at, kDialogHeight);
  putWord(block, at, 0);  // no menu
  putWord(block, at, 0);  // the standard dialog class
  putText(block, at, caption, kCaptionLimit);
  putItem(block, at, kField, defaultText);
  putItem(block, at, kOkButton, "OK");
  putItem(block, at, kCancelButton, "CANCEL");
  putItem(block, at, kLabel, prompt);
  return block;
}

}  // namespace win32

std::string promptForText(const std::string& prompt, const std::string& caption,
                          const std::string& defaultText, std::int16_t x, std::int16_t y) {
  Position position{x, y};
  confirmedText.clear();
  try {
    const std::vector<std::uint8_t> block = win32::promptTemplate(prompt, caption, defaultText);
    const INT_PTR ended = DialogBoxIndirectParamA(
        win32::moduleInstance(), reinterpret_cast<LPCDLGTEMPLATEA>(block.data()), nullptr,
        promptProcedure, reinterpret_cast<LPARAM>(&position));
    // 0 and -1: the dialog could not be created, so nothing was confirmed.
    if (ended != IDOK) return {};
  } catch (const std::bad_alloc&) {
    return {};
  }
  return std::exchange(confirmedText, {});
}

void win32::showMessage(const std::string& text, std::int32_t style, const std::string& caption) {
  // The report closes the run: memory kept for a next file is not held while
  // the box waits for the user.
  win32::releaseKeptMemory();
  Sleep(5);
  MessageBoxA(nullptr, text.c_str(), caption.c_str(), static_cast<UINT>(style));
}

void showReport(const std::vector<std::string>& lines, const std::string& caption) {
  std::string text;
  for (const std::string& line : lines) {
    if (&line != &lines.front()) text += '\r';
    text += line;
  }
  win32::showMessage(text, 0, caption);
}

}  // namespace frontend
