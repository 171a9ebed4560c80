// The drawn settings window: its system controls against the control table, tab pages, the ui
// exports driving the real controls, message boxes, window timers and the log box's size.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "settings/settings_controls.h"
#include "settings/settings_window.h"
#include "settings/window_driver.h"
#include "settings/window_toolkit.h"
#include "settings/window_toolkit_win32.h"
#include "settings/working_settings.h"
#include "util/charset.h"

// The ui exports, linked in from the settings layer.
extern "C" {
std::int32_t __stdcall uiIsOpen();
std::int32_t __stdcall uiSetText(const char* control, const char* text);
const char* __stdcall uiGetText(const char* control);
std::int32_t __stdcall uiSetCheck(const char* control, std::int32_t on);
std::int32_t __stdcall uiSelect(const char* control, std::int32_t index);
std::int32_t __stdcall uiClick(const char* button);
std::int32_t __stdcall uiPump(std::int32_t milliseconds);
const char* __stdcall uiTakeMessageBoxes();
std::int32_t __stdcall uiClose();
const char* __stdcall uiDescribe();
}

namespace taoke {
namespace {

std::string gbkOf(const std::wstring& text) {
  Bytes utf16(text.size() * 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    utf16[2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
    utf16[2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
  }
  return utf16ToGbk(utf16);
}

std::string gbkText(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return gbkOf(text);
}

std::string className(HWND hwnd) {
  char name[64] = {};
  GetClassNameA(hwnd, name, sizeof(name));
  return name;
}

// The control's rectangle in the client area of the frame.
RECT placeInFrame(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, settingsFrameWindow(), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

HWND controlWindow(std::string_view name) { return settingsControlWindow(*findControl(name)); }

const ControlDesc* pageOf(const ControlDesc& control) {
  for (const ControlDesc* container = findControl(control.container); container;
       container = findControl(container->container))
    if (container->kind == ControlKind::TabPage) return container;
  return nullptr;
}

// The operator's click on a page caption of a tab area.
void clickTab(HWND tabs, int page) {
  RECT caption{};
  SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(page), reinterpret_cast<LPARAM>(&caption));
  const LPARAM point = MAKELPARAM((caption.left + caption.right) / 2, (caption.top + caption.bottom) / 2);
  SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, point);
  SendMessageW(tabs, WM_LBUTTONUP, 0, point);
}

class Win32SettingsWindow : public ::testing::Test {
 protected:
  void SetUp() override { openSettingsWindow(); }
  void TearDown() override { closeSettingsWindow(); }
};

TEST_F(Win32SettingsWindow, FrameHasTheTitlePlaceAndSizeOfTheTable) {
  const HWND frame = settingsFrameWindow();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(IsWindowVisible(frame));
  EXPECT_EQ(gbkText(frame), "Velkora");
  EXPECT_EQ(GetWindow(frame, GW_OWNER), nullptr);
  RECT rect{};
  GetWindowRect(frame, &rect);
  const ControlPlace& place = settingsWindowDesc().place;
  EXPECT_EQ(rect.left, place.x);
  EXPECT_EQ(rect.top, place.y);
  EXPECT_EQ(rect.right - rect.left, place.width);
  EXPECT_EQ(rect.bottom - rect.top, place.height);
}

// Every entry of the table is a system control of its kind, with its text, at its place, inside
// the client area.
TEST_F(Win32SettingsWindow, EveryControlHasItsClassTextAndPlaceFromTheTable) {
  struct KindClass {
    ControlKind kind;
    const char* className;
  };
  const KindClass classes[] = {
      {ControlKind::Panel, "Button"},    {ControlKind::TabArea, "SysTabControl32"},
      {ControlKind::Label, "Static"},    {ControlKind::Edit, "Edit"},
      {ControlKind::Check, "Button"},    {ControlKind::List, "ListBox"},
      {ControlKind::Table, "SysListView32"}, {ControlKind::Button, "Button"},
  };
  RECT client{};
  GetClientRect(settingsFrameWindow(), &client);
  for (const ControlDesc& control : settingsControls()) {
    const std::string what = control.name.empty() ? std::string(control.text) : std::string(control.name);
    const HWND hwnd = settingsControlWindow(control);
    if (control.kind == ControlKind::TabPage) {
      EXPECT_EQ(hwnd, nullptr) << what;
      continue;
    }
    ASSERT_NE(hwnd, nullptr) << what;
    for (const KindClass& entry : classes)
      if (entry.kind == control.kind) EXPECT_STRCASEEQ(className(hwnd).c_str(), entry.className) << what;
    if (control.kind != ControlKind::TabArea && control.kind != ControlKind::List &&
        control.kind != ControlKind::Table)
      EXPECT_EQ(gbkText(hwnd), control.text) << what;
    const RECT rect = placeInFrame(hwnd);
    EXPECT_EQ(rect.left, control.place.x) << what;
    EXPECT_EQ(rect.top, control.place.y) << what;
    EXPECT_EQ(rect.right - rect.left, control.place.width) << what;
    EXPECT_EQ(rect.bottom - rect.top, control.place.height) << what;
    EXPECT_LE(rect.right, client.right) << what;
    EXPECT_LE(rect.bottom, client.bottom) << what;
  }
}

// Boxes taller than a line wrap and scroll, and uiDescribe calls exactly these multi-line, so a
// window drawn from the description has the same boxes; none stops at the system's default 30,000
// characters.
TEST_F(Win32SettingsWindow, BigEditBoxesScrollAsDescribedAndNoEditBoxHasTheDefaultLimit) {
  const nlohmann::json described = nlohmann::json::parse(uiDescribe())["controls"];
  ASSERT_EQ(described.size(), settingsControls().size());
  std::size_t index = 0;
  for (const ControlDesc& control : settingsControls()) {
    const nlohmann::json& description = described[index++];
    if (control.kind != ControlKind::Edit) continue;
    const HWND edit = settingsControlWindow(control);
    const LONG style = GetWindowLongW(edit, GWL_STYLE);
    const bool big = control.place.height > 24;
    EXPECT_EQ(description["multiline"], big) << control.name;
    EXPECT_EQ((style & ES_MULTILINE) != 0, big) << control.name;
    EXPECT_EQ((style & WS_VSCROLL) != 0, big) << control.name;
    EXPECT_GE(static_cast<std::size_t>(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0)), 64u * 1024u * 1024u)
        << control.name;
  }
}

TEST_F(Win32SettingsWindow, ClickingAPageCaptionShowsThatPagesControlsOnly) {
  for (const ControlDesc& area : settingsControls()) {
    if (area.kind != ControlKind::TabArea) continue;
    const HWND tabs = settingsControlWindow(area);
    std::vector<const ControlDesc*> pages;
    for (const ControlDesc& control : settingsControls())
      if (control.kind == ControlKind::TabPage && control.container == area.name) pages.push_back(&control);
    ASSERT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(pages.size())) << area.name;
    for (int shown = static_cast<int>(pages.size()) - 1; shown >= 0; --shown) {
      clickTab(tabs, shown);
      EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), shown) << area.name;
      wchar_t caption[32] = {};
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = caption;
      item.cchTextMax = 32;
      SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(shown), reinterpret_cast<LPARAM>(&item));
      EXPECT_EQ(gbkOf(caption), pages[static_cast<std::size_t>(shown)]->text);
      for (const ControlDesc& control : settingsControls()) {
        const ControlDesc* page = pageOf(control);
        if (!page || page->container != area.name) continue;
        EXPECT_EQ(IsWindowVisible(settingsControlWindow(control)) != 0, page == pages[static_cast<std::size_t>(shown)])
            << control.name << " with page " << shown << " of " << area.name;
      }
    }
  }
}

// The ui exports act on the system controls themselves.
TEST_F(Win32SettingsWindow, UiExportsSetAndReadTheSystemControls) {
  EXPECT_EQ(uiIsOpen(), 1);
  EXPECT_EQ(uiSetText("编辑框_小尾巴", "领券下单\r\n第二行"), 0);
  EXPECT_EQ(gbkText(controlWindow("编辑框_小尾巴")), "领券下单\r\n第二行");
  EXPECT_STREQ(uiGetText("编辑框_小尾巴"), "领券下单\r\n第二行");
  // A one-line box keeps a text with line breaks as it was set, as the headless window does.
  EXPECT_EQ(uiSetText("编辑框_定时1", "早安\r\n晚安"), 0);
  EXPECT_STREQ(uiGetText("编辑框_定时1"), "早安\r\n晚安");
  SetWindowTextW(controlWindow("编辑框_PID"), L"mm_\u6dd8");  // typed by the operator
  EXPECT_STREQ(uiGetText("编辑框_PID"), "mm_淘");
  EXPECT_STREQ(uiGetText("声明"), "绝不偷单，可以百度偷单进行检测");
  EXPECT_STREQ(uiGetText("按钮1"), "定时");

  EXPECT_EQ(uiSetCheck("选择框_开始转链", 1), 0);
  EXPECT_EQ(SendMessageW(controlWindow("选择框_开始转链"), BM_GETCHECK, 0, 0), BST_CHECKED);
  SendMessageW(controlWindow("选择框_转发全部消息"), BM_CLICK, 0, 0);  // the operator ticks it
  EXPECT_STREQ(uiGetText("选择框_转发全部消息"), "1");
  EXPECT_TRUE(readCheck(controls::kForwardAllCheck));

  EXPECT_EQ(uiSetText("选择框_开始转链", "x"), -1);
  EXPECT_EQ(uiSetCheck("编辑框_小尾巴", 1), -1);
  EXPECT_EQ(uiClick("编辑框_小尾巴"), -1);
  EXPECT_STREQ(uiGetText("没有这个控件"), "");
}

// 按钮_加入群 and 按钮_删除群 pressed through BM_CLICK run their handlers on the real list box.
TEST_F(Win32SettingsWindow, ButtonsPressedThroughTheSystemRunTheirHandlersOnTheListBox) {
  const HWND list = controlWindow("列表框_监控群");
  for (const char* group : {"111", "222", "333"}) {
    ASSERT_EQ(uiSetText("编辑框_加入监控群", group), 0);
    ASSERT_EQ(uiClick("按钮_加入群"), 0);
  }
  EXPECT_STREQ(uiGetText("列表框_监控群"), "333\r\n222\r\n111");
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
  EXPECT_STREQ(uiGetText("编辑框_加入监控群"), "");

  ASSERT_EQ(uiSelect("列表框_监控群", 1), 0);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(uiSelect("列表框_监控群", 3), -1);
  ASSERT_EQ(uiClick("按钮_删除群"), 0);
  EXPECT_STREQ(uiGetText("列表框_监控群"), "333\r\n111");
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
  ASSERT_EQ(uiClick("按钮_删除群"), 0);  // nothing selected: nothing goes
  EXPECT_STREQ(uiGetText("列表框_监控群"), "333\r\n111");

  // A new item above the selected one keeps that item selected.
  ASSERT_EQ(uiSelect("列表框_监控群", 0), 0);
  insertListItem(controls::kWatchedGroupsList, 0, "444");
  EXPECT_EQ(selectedIndex(controls::kWatchedGroupsList), 1);
}

TEST_F(Win32SettingsWindow, ListViewHoldsTwoColumnsAndDeletesTheSelectedRow) {
  const HWND table = controlWindow("超级列表框_替换关键词");
  appendTableRow(controls::kReplacementsTable, "淘口令", "口令");
  appendTableRow(controls::kReplacementsTable, "", "空");
  appendTableRow(controls::kReplacementsTable, std::string(600, 'w'), "长");
  EXPECT_EQ(SendMessageW(table, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(uiGetText("超级列表框_替换关键词"), "淘口令\t口令\r\n\t空\r\n" + std::string(600, 'w') + "\t长");

  EXPECT_EQ(uiSelect("超级列表框_替换关键词", 0), 0);
  EXPECT_EQ(SendMessageW(table, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);
  EXPECT_EQ(uiSelect("超级列表框_替换关键词", -1), 0);
  EXPECT_EQ(selectedIndex(controls::kReplacementsTable), -1);
  ASSERT_EQ(uiClick("按钮_替换关键词删除"), 0);  // nothing selected: nothing goes
  EXPECT_EQ(tableRows(controls::kReplacementsTable).size(), 3u);

  ASSERT_EQ(uiSelect("超级列表框_替换关键词", 1), 0);
  ASSERT_EQ(uiClick("按钮_替换关键词删除"), 0);
  EXPECT_EQ(uiGetText("超级列表框_替换关键词"), "淘口令\t口令\r\n" + std::string(600, 'w') + "\t长");
  EXPECT_EQ(selectedIndex(controls::kReplacementsTable), -1);
}

// A button on a page that is not shown is pressed all the same: 按钮1 starts the schedule.
TEST_F(Win32SettingsWindow, AButtonOnAHiddenPageIsPressedThroughTheSystem) {
  ASSERT_FALSE(IsWindowVisible(controlWindow("按钮1")));
  ASSERT_EQ(uiClick("按钮1"), 0);
  EXPECT_STREQ(uiGetText("按钮1"), "已开启");
}

// A real message box (a dialog of the system) appears; driven by a caller it is recorded and
// closed with OK without anyone pressing it.
struct SeenBoxes {
  static inline std::vector<std::string> texts;
  static LRESULT CALLBACK hook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && className(reinterpret_cast<HWND>(wParam)) == "#32770")
      texts.push_back(gbkText(GetDlgItem(reinterpret_cast<HWND>(wParam), 0xFFFF)));
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
};

TEST_F(Win32SettingsWindow, AMessageBoxShownForADrivenCallerIsRecordedAndClosed) {
  SeenBoxes::texts.clear();
  const HHOOK seen = SetWindowsHookExW(WH_CBT, SeenBoxes::hook, nullptr, GetCurrentThreadId());
  {
    const DrivenByCaller driven;
    showMessageBox("Tarnel转链", "连接失败");
  }
  // Whether a peer listens on the mirror port decides only the text.
  ASSERT_EQ(uiClick("按钮_连接可爱猫"), 0);
  UnhookWindowsHookEx(seen);
  const std::string boxes = uiTakeMessageBoxes();
  EXPECT_EQ(boxes.rfind("Tarnel转链\t连接失败\r\nTarnel转链\t连接", 0), 0u) << boxes;
  ASSERT_EQ(SeenBoxes::texts.size(), 2u);
  EXPECT_EQ(SeenBoxes::texts[0], "连接失败");
  EXPECT_STREQ(uiTakeMessageBoxes(), "");
}

// The load button's clock and the schedules run on window timers while the wait dispatches.
TEST_F(Win32SettingsWindow, WindowTimersFireWhileUiPumpDispatches) {
  int ticks = 0;
  startTimer(20, [&] { ++ticks; });
  const DWORD before = GetTickCount();
  ASSERT_EQ(uiPump(250), 0);
  const DWORD waited = GetTickCount() - before;
  EXPECT_GE(waited, 240u);
  EXPECT_GE(ticks, 4);
  EXPECT_LE(ticks, 13);
}

// The log holds far more than 30,000 characters, Chinese included, and shows its newest line.
TEST_F(Win32SettingsWindow, LogHoldsFarMoreThanTheSystemDefaultAndShowsItsEnd) {
  const std::string line = "收到群128734560的消息，淘口令转换成功" + std::string(60, '-') + "\r\n";
  std::string expected(findControl("编辑框_日志")->text);
  for (int i = 0; i < 500; ++i) {
    appendLog(line);
    expected += line;
  }
  const HWND log = controlWindow("编辑框_日志");
  EXPECT_GT(GetWindowTextLengthW(log), 40000);
  EXPECT_EQ(readText(controls::kLogEdit), expected);
  EXPECT_STREQ(uiGetText("编辑框_日志"), expected.c_str());
  EXPECT_GT(SendMessageW(log, EM_GETFIRSTVISIBLELINE, 0, 0), 400);
}

// The log's title stands whole on its first line, and the first log line starts below it.
TEST_F(Win32SettingsWindow, LogTitleFitsItsFirstLine) {
  appendLog("发现淘宝口令\r\n");
  const HWND log = controlWindow("编辑框_日志");
  const auto lineText = [log](int line) {
    std::wstring text(256, L'\0');
    text[0] = static_cast<wchar_t>(text.size());  // EM_GETLINE reads the buffer's size from it
    const auto copied =
        SendMessageW(log, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return gbkOf(text);
  };
  const std::string_view initial = findControl("编辑框_日志")->text;
  EXPECT_EQ(lineText(0) + "\r\n", initial);
  EXPECT_EQ(lineText(1), "发现淘宝口令");
}

// The pair list names its two columns in a visible header.
TEST_F(Win32SettingsWindow, PairListHeaderNamesItsColumns) {
  const HWND table = controlWindow("超级列表框_替换关键词");
  const auto header = reinterpret_cast<HWND>(SendMessageW(table, LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  EXPECT_TRUE(IsWindowVisible(header));
  RECT place{};
  GetWindowRect(header, &place);
  EXPECT_GT(place.bottom - place.top, 0);
  ASSERT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 2);
  for (int column = 0; column < 2; ++column) {
    wchar_t caption[32] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = caption;
    item.cchTextMax = 32;
    ASSERT_TRUE(
        SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(gbkOf(caption), kTableColumnCaptions[column]) << column;
  }
}

int CALLBACK noteFontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// The title bar's buttons are glyphs of the Marlett font; without it they read "0 1 r".
TEST(WindowFonts, MarlettIsInstalled) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  wcscpy(wanted.lfFaceName, L"Marlett");
  bool found = false;
  const HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &wanted, noteFontFound, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  EXPECT_TRUE(found);
}

// A bounded append keeps the newest whole lines by their GBK size, also after the operator has
// typed into the box (the box's size is then measured afresh).
TEST_F(Win32SettingsWindow, BoundedAppendDropsTheOldestLinesByTheirGbkSize) {
  const ControlName box = controls::kTailEdit;
  const HWND edit = controlWindow(box);
  appendControlText(box, "第一行\r\n", 20);
  appendControlText(box, "second\r\n", 20);
  EXPECT_EQ(controlText(box), "第一行\r\nsecond\r\n");  // 16 bytes
  appendControlText(box, "333\r\n", 20);
  EXPECT_EQ(controlText(box), "second\r\n333\r\n");
  // The operator types five Chinese characters (ten bytes) at the start.
  SendMessageW(edit, EM_SETSEL, 0, 0);
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"\u4e00\u4e8c\u4e09\u56db\u4e94\r\n"));
  appendControlText(box, "4\r\n", 20);
  EXPECT_EQ(controlText(box), "second\r\n333\r\n4\r\n");
  // No line end after the excess: all of it goes.
  appendControlText(box, "a line far longer than the limit", 20);
  EXPECT_EQ(controlText(box), "");
  appendControlText(box, "next\r\n", 20);
  EXPECT_EQ(controlText(box), "next\r\n");
}

// The operator closes the window with its close box: the settings go with it.
TEST_F(Win32SettingsWindow, ClosingTheWindowEndsTheSettings) {
  uiSetText("编辑框_小尾巴", "tail");
  SendMessageW(settingsFrameWindow(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(windowCreated());
  EXPECT_EQ(uiIsOpen(), 0);
  EXPECT_EQ(readText(controls::kTailEdit), "");
  EXPECT_EQ(uiClose(), -1);
}

}  // namespace
}  // namespace taoke
