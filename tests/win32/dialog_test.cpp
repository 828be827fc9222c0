// The prompt dialog and the report box on USER32: the template as bytes, then
// the live dialog worked from a second thread the way a user would.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "frontend/platform.hpp"
#include "frontend/win32/win32.hpp"
#include "ui.hpp"

namespace {

using frontend::win32::kFieldId;
using frontend::win32::kLabelId;

// ---- The template, read back field by field -------------------------------

struct TemplateReader {
  // The reader only refers to the block, so the vector must outlive it. Reads go through at(), so
  // a template that ends too early throws instead of reading past its end.
  const std::vector<std::uint8_t>& block;
  std::size_t at = 0;

  std::uint16_t word() {
    const auto value = static_cast<std::uint16_t>(block.at(at) | (block.at(at + 1) << 8));
    at += 2;
    return value;
  }
  // The low word is read in a statement of its own because the operands of | have no fixed order,
  // and two calls to word() in one expression could swap the halves.
  std::uint32_t dword() {
    const std::uint32_t low = word();
    return low | (std::uint32_t{word()} << 16);
  }
  // The terminating zero is consumed but not returned, which leaves the position on the field
  // after the text. An empty text is thus one zero word.
  std::vector<std::uint16_t> units() {
    std::vector<std::uint16_t> text;
    for (std::uint16_t unit = word(); unit != 0; unit = word()) text.push_back(unit);
    return text;
  }
};

// Gives the expected text with each byte widened to one unit. The cast to unsigned char matters
// above 0x7F: \xE9 must become 0x00E9, while a signed char would give 0xFFE9.
std::vector<std::uint16_t> unitsOf(const std::string& bytes) {
  std::vector<std::uint16_t> units;
  for (const char byte : bytes) units.push_back(static_cast<unsigned char>(byte));
  return units;
}

// The expected values of one dialog item. Tests fill it by position, so the order of the members
// must stay as it is.
struct ItemRow {
  std::uint32_t style;
  std::int16_t x, y, width, height;
  std::uint16_t id;
  std::uint16_t classAtom;
};

// Reads one item, checking what every item shares, and returns its text.
std::vector<std::uint16_t> readItem(TemplateReader& reader, const ItemRow& row) {
  // Each item starts on a four-byte boundary, counted from the start of the block. After the
  // 42-byte header of the first test, (42 + 3) & ~3 gives 44, so two bytes of padding are skipped.
  reader.at = (reader.at + 3) & ~std::size_t{3};
  EXPECT_EQ(reader.dword(), row.style) << row.id;
  EXPECT_EQ(reader.dword(), 0u) << "extended style of " << row.id;
  for (const std::int16_t value : {row.x, row.y, row.width, row.height}) {
    EXPECT_EQ(static_cast<std::int16_t>(reader.word()), value) << row.id;
  }
  EXPECT_EQ(reader.word(), row.id);
  // In a dialog template 0xFFFF announces that the class follows as a number in the next word and
  // not as a zero-terminated name.
  EXPECT_EQ(reader.word(), 0xFFFF);
  EXPECT_EQ(reader.word(), row.classAtom) << row.id;
  std::vector<std::uint16_t> text = reader.units();
  EXPECT_EQ(reader.word(), 0) << "no creation data for " << row.id;
  return text;
}

// Walks the block strictly in sequence, since each text has its own length and the place of a
// field is known only once the ones before it are read. The items must come as 101, 1, 2, 102,
// because their order in the template is the tab order.
TEST(PromptTemplateTest, HoldsTheHeaderAndTheFourItemsInTabOrder) {
  const std::string prompt = "File?\r\r (drop \"here\")";
  const std::vector<std::uint8_t> block =
      frontend::win32::promptTemplate(prompt, "Unmarkify", "Default \xE9");
  // The block has a fixed size whatever the texts are; the last loop of this test checks that the
  // unused rest is zero.
  ASSERT_EQ(block.size(), 1536u);
  TemplateReader reader{block};
  EXPECT_EQ(reader.dword(), 0x80C80880u);
  EXPECT_EQ(reader.dword(), 0u);
  EXPECT_EQ(reader.word(), 4);
  for (const std::uint16_t value : {65, 65, 150, 100}) EXPECT_EQ(reader.word(), value);
  EXPECT_EQ(reader.word(), 0) << "menu";
  EXPECT_EQ(reader.word(), 0) << "window class";
  EXPECT_EQ(reader.units(), unitsOf("Unmarkify"));
  // The fixed header takes 22 bytes and the title nine units and a zero, so 22 + 10 * 2 = 42.
  EXPECT_EQ(reader.at, 42u) << "no font fields follow the title";

  EXPECT_EQ(readItem(reader, {0x50810080, 2, 82, 146, 12, 101, 0x0081}), unitsOf("Default \xE9"));
  EXPECT_EQ(readItem(reader, {0x50010001, 104, 5, 40, 10, 1, 0x0080}), unitsOf("OK"));
  EXPECT_EQ(readItem(reader, {0x50010000, 104, 19, 40, 10, 2, 0x0080}), unitsOf("CANCEL"));
  EXPECT_EQ(readItem(reader, {0x50000000, 5, 5, 95, 72, 102, 0x0082}), unitsOf(prompt));
  for (std::size_t i = reader.at; i < block.size(); ++i) ASSERT_EQ(block[i], 0) << i;
}

// The limits are 60 units for the caption and 256 for the default text and the prompt. With all
// three at their limit the items start at 144, 684, 716 and 756 and the last one ends at 1294,
// inside the 1536 bytes.
TEST(PromptTemplateTest, CutsLongTextsAndStopsAtNul) {
  const std::string caption(70, 'c');
  // The change of letter at 250 shows where the cut falls: the 256 kept units are 250 times p and
  // six times q.
  const std::string prompt = std::string(250, 'p') + std::string(20, 'q');
  const std::string defaultText = std::string(300, '\xFF');
  const std::vector<std::uint8_t> block =
      frontend::win32::promptTemplate(prompt, caption, defaultText);
  ASSERT_EQ(block.size(), 1536u) << "the longest texts fit the block";
  TemplateReader reader{block};
  // Skips the header fields that the test above checks: 4 + 4 + 2 + 8 + 2 + 2 bytes lead to the
  // title.
  reader.at = 22;
  EXPECT_EQ(reader.units(), unitsOf(caption.substr(0, 60)));
  EXPECT_EQ(readItem(reader, {0x50810080, 2, 82, 146, 12, 101, 0x0081}),
            unitsOf(defaultText.substr(0, 256)));
  // The returned text is not needed here, but the call is: it moves the reader over the button to
  // the next item.
  readItem(reader, {0x50010001, 104, 5, 40, 10, 1, 0x0080});
  readItem(reader, {0x50010000, 104, 19, 40, 10, 2, 0x0080});
  EXPECT_EQ(readItem(reader, {0x50000000, 5, 5, 95, 72, 102, 0x0082}),
            unitsOf(prompt.substr(0, 256)));

  // The explicit lengths keep the NUL and the bytes behind it in the strings. A plain literal
  // would already end at the NUL, and the test would prove nothing.
  const std::vector<std::uint8_t> cut =
      frontend::win32::promptTemplate(std::string("ab\0cd", 5), std::string("U\0x", 3), "");
  TemplateReader cutReader{cut};
  cutReader.at = 22;
  EXPECT_EQ(cutReader.units(), unitsOf("U"));
  EXPECT_TRUE(readItem(cutReader, {0x50810080, 2, 82, 146, 12, 101, 0x0081}).empty());
  readItem(cutReader, {0x50010001, 104, 5, 40, 10, 1, 0x0080});
  readItem(cutReader, {0x50010000, 104, 19, 40, 10, 2, 0x0080});
  EXPECT_EQ(readItem(cutReader, {0x50000000, 5, 5, 95, 72, 102, 0x0082}), unitsOf("ab"));
}

// ---- The live prompt --------------------------------------------------------

constexpr DWORD kWaitMs = 15000;
const std::string kPrompt = "File?\r\r (or drop one)";

// Shows the prompt on this thread while `act` works it from another thread;
// a dialog that `act` leaves open is cancelled so that the test goes on.
std::string runPrompt(const std::function<void(HWND)>& act, const std::string& defaultText = "",
                      std::int16_t x = -1, std::int16_t y = -1,
                      const std::string& caption = "Unmarkify",
                      const std::string& prompt = kPrompt) {
  // The helper has to start first, because promptForText returns only when the dialog has closed.
  // It captures by reference, which holds because it is joined before this function returns.
  std::thread helper([&] {
    const HWND dialog = win32test::waitForWindow(GetCurrentProcessId(), kWaitMs, "");
    if (dialog == nullptr) {
      ADD_FAILURE() << "the prompt did not show";
      return;
    }
    act(dialog);
    // This also covers a failed ASSERT inside `act`, which leaves only the lambda and can skip its
    // closing click. The dialog is then cancelled after the full wait, so such a failure costs 15
    // seconds but does not hang the run.
    if (!win32test::waitUntilGone(dialog, kWaitMs)) {
      ADD_FAILURE() << "the prompt stayed open";
      win32test::clickButton(dialog, IDCANCEL);
    }
  });
  std::string typed = frontend::promptForText(prompt, caption, defaultText, x, y);
  helper.join();
  return typed;
}

// Every test that goes through promptForText uses this fixture, so startUp has run before the
// dialog opens. The template and report box tests do without it.
class PromptTest : public testing::Test {
 protected:
  void SetUp() override { frontend::startUp(0, nullptr, frontend::Program::unmarkify, nullptr); }
};

TEST_F(PromptTest, ShowsCaptionLabelFieldAndButtons) {
  runPrompt([](HWND dialog) {
    EXPECT_EQ(win32test::textOf(dialog), "Unmarkify");
    EXPECT_EQ(win32test::textOf(GetDlgItem(dialog, kLabelId)), kPrompt);
    EXPECT_EQ(win32test::textOf(GetDlgItem(dialog, IDOK)), "OK");
    EXPECT_EQ(win32test::textOf(GetDlgItem(dialog, IDCANCEL)), "CANCEL");
    char className[16] = {};
    GetClassNameA(GetDlgItem(dialog, kFieldId), className, sizeof className);
    EXPECT_STREQ(className, "Edit");
    // OK is the default button, and Tab runs field, OK, CANCEL.
    const LRESULT defaultId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    // DM_GETDEFID answers with two values in one: the high word tells that there is a default
    // button, the low word which one it is.
    EXPECT_EQ(HIWORD(defaultId), DC_HASDEFID);
    EXPECT_EQ(LOWORD(defaultId), IDOK);
    const HWND field = GetDlgItem(dialog, kFieldId);
    const HWND ok = GetNextDlgTabItem(dialog, field, FALSE);
    const HWND cancel = GetNextDlgTabItem(dialog, ok, FALSE);
    EXPECT_EQ(ok, GetDlgItem(dialog, IDOK));
    EXPECT_EQ(cancel, GetDlgItem(dialog, IDCANCEL));
    // The walk wraps round to the field, which shows that the label is no tab stop.
    EXPECT_EQ(GetNextDlgTabItem(dialog, cancel, FALSE), field);
    win32test::clickButton(dialog, IDCANCEL);
  });
}

TEST_F(PromptTest, FieldHasTheFocusWithTheDefaultTextSelected) {
  // Focus belongs to the thread that owns the window. The id is taken here, on the thread that
  // will run the dialog, because inside the lambda GetCurrentThreadId would name the helper.
  const DWORD dialogThread = GetCurrentThreadId();
  const std::string typed = runPrompt(
      [dialogThread](HWND dialog) {
        const HWND field = GetDlgItem(dialog, kFieldId);
        EXPECT_EQ(win32test::textOf(field), "C:\\Default.htm");
        GUITHREADINFO info{};
        // GetGUIThreadInfo fails unless the size is filled in first.
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetGUIThreadInfo(dialogThread, &info));
        EXPECT_EQ(info.hwndFocus, field);
        // Both start at a value that is not expected, so a message that sets nothing cannot pass
        // for a selection from 0.
        DWORD start = 99, end = 99;
        SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        // The end is exclusive, so 14, the length of the default text, means that all of it is
        // selected and the first key typed replaces it.
        EXPECT_EQ(end, 14u);
        win32test::clickButton(dialog, IDOK);
      },
      "C:\\Default.htm");
  EXPECT_EQ(typed, "C:\\Default.htm");
}

TEST_F(PromptTest, TypedTextComesBackUnchanged) {
  const std::string typed = runPrompt([](HWND dialog) {
    win32test::typeChars(win32test::promptField(dialog), "Web\\MiXeD Name.HTM");
    win32test::clickButton(dialog, IDOK);
  });
  EXPECT_EQ(typed, "Web\\MiXeD Name.HTM");
}

TEST_F(PromptTest, EnterConfirmsThroughTheDefaultButton) {
  const std::string typed = runPrompt([](HWND dialog) {
    const HWND field = win32test::promptField(dialog);
    win32test::typeChars(field, "page.htm");
    win32test::pressKey(field, VK_RETURN);
  });
  EXPECT_EQ(typed, "page.htm");
}

// The 255 characters read are 250 times a and five times b. The limit for reading is one below the
// 256 units that the template keeps of a default text, so a default of 256 would come back one
// character short.
TEST_F(PromptTest, OnlyTheFirst255CharactersAreRead) {
  const std::string longName = std::string(250, 'a') + std::string(50, 'b');
  const std::string typed = runPrompt([&](HWND dialog) {
    const HWND field = win32test::promptField(dialog);
    win32test::setText(field, longName);
    EXPECT_EQ(win32test::textOf(field), longName) << "the field itself takes any length";
    win32test::clickButton(dialog, IDOK);
  });
  EXPECT_EQ(typed, longName.substr(0, 255));
}

// One way to leave the prompt without a name. The title becomes part of the test's name, so it
// must be unique and made of letters, digits and underscores only.
struct Dismissal {
  const char* title;
  std::function<void(HWND)> act;
};

class PromptDismissalTest : public PromptTest, public testing::WithParamInterface<Dismissal> {};

TEST_P(PromptDismissalTest, GivesEmptyText) {
  // The field starts with text in it, so an empty result comes from the dismissal and not from an
  // empty field. The two cases about an empty field clear it themselves before they confirm.
  EXPECT_EQ(runPrompt(GetParam().act, "typed before"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Dismissals, PromptDismissalTest,
    testing::Values(
        Dismissal{"CancelButton", [](HWND d) { win32test::clickButton(d, IDCANCEL); }},
        Dismissal{"Escape", [](HWND d) { win32test::pressKey(win32test::promptField(d), VK_ESCAPE); }},
        Dismissal{"CloseBox", [](HWND d) { PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        Dismissal{"OkOnAnEmptyField",
                  [](HWND d) {
                    win32test::setText(win32test::promptField(d), "");
                    win32test::clickButton(d, IDOK);
                  }},
        Dismissal{"EnterOnAnEmptyField",
                  [](HWND d) {
                    const HWND field = win32test::promptField(d);
                    win32test::setText(field, "");
                    win32test::pressKey(field, VK_RETURN);
                  }}),
    [](const testing::TestParamInfo<Dismissal>& info) { return info.param.title; });

TEST_F(PromptTest, LongCaptionAndPromptAreCut) {
  // 9 + 61 = 70 characters, of which 60 stay: the name and 51 dashes. The prompt is just one over
  // its limit of 256, so only the final q may go.
  const std::string caption = "Unmarkify" + std::string(61, '-');
  const std::string prompt = std::string(256, 'p') + "q";
  runPrompt(
      [&](HWND dialog) {
        EXPECT_EQ(win32test::textOf(dialog), caption.substr(0, 60));
        EXPECT_EQ(win32test::textOf(GetDlgItem(dialog, kLabelId)), prompt.substr(0, 256));
        win32test::clickButton(dialog, IDCANCEL);
      },
      "", -1, -1, caption, prompt);
}

RECT windowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

// The position is that of the whole window, title bar included, in screen pixels.
TEST_F(PromptTest, MovesToARequestedPosition) {
  runPrompt(
      [](HWND dialog) {
        const RECT rect = windowRect(dialog);
        EXPECT_EQ(rect.left, 10);
        EXPECT_EQ(rect.top, 20);
        win32test::clickButton(dialog, IDCANCEL);
      },
      "", 10, 20);
}

class PromptCentredTest : public PromptTest,
                          public testing::WithParamInterface<std::pair<int, int>> {};

// One coordinate alone does not move the dialog: 10 with -1 stays centred. The pair -32768 and 5
// shows that another negative value than -1 also counts as not set.
TEST_P(PromptCentredTest, StaysCentredUnlessBothCoordinatesAreSet) {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  runPrompt(
      [&](HWND dialog) {
        const RECT rect = windowRect(dialog);
        // Centred in the work area, which leaves out the taskbar. With a work area from 0 to 1024
        // and a window 300 wide, left is (0 + 1024 - 300) / 2 = 362; one pixel either way is
        // allowed for rounding.
        EXPECT_NEAR(rect.left, (work.left + work.right - (rect.right - rect.left)) / 2, 1);
        EXPECT_NEAR(rect.top, (work.top + work.bottom - (rect.bottom - rect.top)) / 2, 1);
        win32test::clickButton(dialog, IDCANCEL);
      },
      "", static_cast<std::int16_t>(GetParam().first), static_cast<std::int16_t>(GetParam().second));
}

INSTANTIATE_TEST_SUITE_P(Positions, PromptCentredTest,
                         testing::Values(std::pair{-1, -1}, std::pair{10, -1}, std::pair{-1, 20},
                                         std::pair{-32768, 5}));

// ---- The report box -----------------------------------------------------------

struct ChildCount {
  int buttons = 0;
  int okButtons = 0;
  int icons = 0;
};

// Called by EnumChildWindows for each control in the box, with the ChildCount passed through the
// LPARAM. Hidden controls are not counted. The type of a static control is a number in the low
// style bits and not a set of flags, so it is masked out and compared whole.
BOOL CALLBACK countChild(HWND control, LPARAM parameter) {
  auto* count = reinterpret_cast<ChildCount*>(parameter);
  char className[16] = {};
  GetClassNameA(control, className, sizeof className);
  if (lstrcmpiA(className, "Button") == 0 && IsWindowVisible(control)) {
    ++count->buttons;
    if (GetDlgCtrlID(control) == IDOK) ++count->okButtons;
  }
  // A box may keep an icon control that shows no icon.
  if (lstrcmpiA(className, "Static") == 0 && IsWindowVisible(control) &&
      (GetWindowLongA(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
      SendMessageA(control, STM_GETICON, 0, 0) != 0) {
    ++count->icons;
  }
  // FALSE would end the enumeration at this control.
  return TRUE;
}

TEST(ReportBoxTest, ShowsTheTextUnchangedWithOneOkButton) {
  const std::string report = "2 files with tags stripped\r C:\\WEB\\a.htm.txt\r C:\\b.htm.txt";
  std::string shown;
  std::string caption;
  ChildCount children;
  // The box keeps the main thread inside showMessage until it is closed, so it must be read and
  // dismissed from here. Text, caption and controls are collected before the click, since they
  // vanish with the box.
  std::thread helper([&] {
    const HWND box = win32test::waitForWindow(GetCurrentProcessId(), kWaitMs);
    if (box == nullptr) {
      ADD_FAILURE() << "the report did not show";
      return;
    }
    shown = win32test::reportText(box);
    caption = win32test::textOf(box);
    EnumChildWindows(box, countChild, reinterpret_cast<LPARAM>(&children));
    win32test::clickButton(box, IDOK);
  });
  frontend::win32::showMessage(report, 0, "Unmarkify");
  // The helper writes `shown`, `caption` and `children` without a lock; they may be read only
  // after this join.
  helper.join();
  EXPECT_EQ(win32test::visible(shown), win32test::visible(report));
  EXPECT_EQ(caption, "Unmarkify");
  EXPECT_EQ(children.buttons, 1);
  // Together with the count above, this says that the one visible button is OK.
  EXPECT_EQ(children.okButtons, 1);
  EXPECT_EQ(children.icons, 0);
}

}  // namespace
