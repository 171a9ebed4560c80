// The settings window drawn with the system's controls: a top-level window whose child windows are
// laid out from the control table, texts converted between GBK and UTF-16 at this edge, window
// timers for the toolkit's timers, and a wait that keeps the thread's messages flowing.
//
// The window procedure runs inside the system's own frames, which no C++ exception may cross: a
// failure there is kept and rethrown by the plug-in's code that dispatched the message (a wait or a
// pressed button); a failure under the host's own message loop goes to the host at once.
//
// The window belongs to the thread that opened it, while the host may call the plug-in on other
// threads: the plug-in's work that a message starts (a click, a timer, the close box) runs in the
// plug-in's turn like every export; the window is destroyed on its own thread, and a button pressed
// from another thread runs its handler there too (the timers it starts belong to that thread).
#include "settings/window_toolkit_win32.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "plugin/fatal_error.h"
#include "plugin/plugin_turn.h"
#include "settings/newest_lines.h"
#include "settings/settings_controls.h"
#include "settings/settings_window.h"
#include "settings/window_driver.h"
#include "settings/window_timers.h"
#include "settings/window_toolkit.h"
#include "util/wide_text_win.h"

namespace taoke {

namespace {

constexpr wchar_t kWindowClass[] = L"TaokeSettingsWindow";
// A child window's id is its control's index in the table plus this.
constexpr int kFirstControlId = 100;
// Edit boxes take as much text as the system allows instead of its default 30,000 characters: a
// busy day's log is far longer.
constexpr WPARAM kEditTextLimit = 0x7FFFFFFE;
// The wait wakes for keys, mouse, posted, timer, paint, sent and hot-key messages.
constexpr DWORD kWakeMask = 0xFF;

// The window's text, or its first `maxUnits` UTF-16 code units.
std::wstring windowText(HWND hwnd, std::size_t maxUnits = std::wstring::npos) {
  const auto length = std::min(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)), maxUnits);
  std::wstring text(length + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

struct Win32Window {
  HWND frame = nullptr;
  HFONT font = nullptr;
  // By the index of the control in the table; null for tab pages.
  std::vector<HWND> controls;
  WindowTimers timers;
  std::string messageBoxes;
  // The size in GBK bytes of an edit box's text after the plug-in appended to it, so that the next
  // append need not read a long log; forgotten when the text changes any other way.
  std::map<HWND, std::size_t> knownBytes;
  bool appending = false;
  ButtonClickHandler onButtonClick;
};

// The one settings window of the process, while it exists.
std::unique_ptr<Win32Window> window;

// How many of the plug-in's own dispatches (waits, pressed buttons) are under way on this thread,
// and the first failure of the window procedure that one of them has to rethrow.
thread_local int ownDispatches = 0;
thread_local std::exception_ptr keptFailure;

// Message boxes close themselves while this is above 0 (DrivenByCaller). Only the holder of the
// plug-in's turn changes it, and a box shown on the window's thread on the holder's behalf sees it.
int drivenScopes = 0;

// Marks the plug-in's own appends, whose changes keep the known size of the box's text.
struct Appending {
  Appending() { window->appending = true; }
  ~Appending() {
    if (window) window->appending = false;
  }
  Appending(const Appending&) = delete;
  Appending& operator=(const Appending&) = delete;
};

struct OwnDispatch {
  OwnDispatch() { ++ownDispatches; }
  ~OwnDispatch() { --ownDispatches; }
  OwnDispatch(const OwnDispatch&) = delete;
  OwnDispatch& operator=(const OwnDispatch&) = delete;
};

// The plug-in's turn for the work of a window message. A message sent from another thread is
// handled while its sender waits for the answer; the plug-in sends to the window only while it holds
// the turn, so that work is done on the holder's behalf and must not wait for the turn itself.
class TurnForMessage {
 public:
  TurnForMessage() {
    if (!InSendMessage()) turn_.emplace();
  }

 private:
  std::optional<PluginTurn> turn_;
};

// Called inside a catch block of the window procedure. The report is a host call, made in the turn.
void keepFailure() {
  if (ownDispatches == 0) {
    const TurnForMessage turn;
    reportCurrentException();
  } else if (!keptFailure) {
    keptFailure = std::current_exception();
  }
}

void rethrowKeptFailure() {
  if (keptFailure) std::rethrow_exception(std::exchange(keptFailure, nullptr));
}

HINSTANCE thisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&thisModule), &module);
  return module;
}

std::size_t indexOf(const ControlDesc& desc) {
  return static_cast<std::size_t>(&desc - settingsControls().data());
}

const ControlDesc* controlOfId(WPARAM id) {
  const auto controls = settingsControls();
  if (id < kFirstControlId || id - kFirstControlId >= controls.size()) return nullptr;
  return &controls[id - kFirstControlId];
}

HWND controlWindow(std::string_view name, ControlKind kind) {
  const ControlDesc* desc = findControl(name);
  if (!window || !desc || desc->kind != kind) return nullptr;
  return window->controls[indexOf(*desc)];
}

// Edit boxes, labels and buttons all have a text.
HWND textWindow(std::string_view name) {
  for (ControlKind kind : {ControlKind::Edit, ControlKind::Label, ControlKind::Button})
    if (HWND hwnd = controlWindow(name, kind)) return hwnd;
  return nullptr;
}

// The tab page that a control sits on, through the panels holding it; null for none.
const ControlDesc* pageOf(const ControlDesc& desc) {
  for (const ControlDesc* container = findControl(desc.container); container;
       container = findControl(container->container))
    if (container->kind == ControlKind::TabPage) return container;
  return nullptr;
}

// A tab area's pages, in the order of their captions on its strip.
std::vector<const ControlDesc*> pagesOf(const ControlDesc& area) {
  std::vector<const ControlDesc*> pages;
  for (const ControlDesc& desc : settingsControls())
    if (desc.kind == ControlKind::TabPage && desc.container == area.name) pages.push_back(&desc);
  return pages;
}

int depthOf(const ControlDesc& desc) {
  int depth = 0;
  for (const ControlDesc* container = findControl(desc.container); container;
       container = findControl(container->container))
    ++depth;
  return depth;
}

// Shows the controls of the page selected on the tab area and hides those of its other pages.
void showSelectedPage(const ControlDesc& area) {
  const HWND tabs = window->controls[indexOf(area)];
  const auto pages = pagesOf(area);
  const auto selected = static_cast<std::size_t>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0));
  for (const ControlDesc& desc : settingsControls()) {
    const ControlDesc* page = pageOf(desc);
    if (!page || page->container != area.name) continue;
    const bool shown = selected < pages.size() && pages[selected] == page;
    ShowWindow(window->controls[indexOf(desc)], shown ? SW_SHOW : SW_HIDE);
  }
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    switch (message) {
      case WM_COMMAND:
        if (HIWORD(wParam) == EN_CHANGE) {
          const TurnForMessage turn;
          if (window && !window->appending) window->knownBytes.erase(reinterpret_cast<HWND>(lParam));
        }
        if (const ControlDesc* desc = controlOfId(LOWORD(wParam));
            desc && desc->kind == ControlKind::Button && HIWORD(wParam) == BN_CLICKED) {
          const TurnForMessage turn;
          // A copy: the handler may close the window, and with it the window's own copy.
          const ButtonClickHandler onButtonClick = window ? window->onButtonClick : nullptr;
          if (onButtonClick) onButtonClick(ControlName(desc->name));
          return 0;
        }
        break;
      case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (const ControlDesc* desc = controlOfId(header->idFrom);
            desc && desc->kind == ControlKind::TabArea && header->code == TCN_SELCHANGE) {
          const TurnForMessage turn;
          if (window) showSelectedPage(*desc);
          return 0;
        }
        break;
      }
      case WM_TIMER: {
        const TurnForMessage turn;
        if (window) window->timers.run(static_cast<TimerId>(wParam));
        return 0;
      }
      case WM_CLOSE: {
        const TurnForMessage turn;
        closeSettingsWindow();
        return 0;
      }
      default:
        break;
    }
  } catch (...) {
    keepFailure();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void addTabPages(HWND tabs, const ControlDesc& area) {
  int index = 0;
  for (const ControlDesc* page : pagesOf(area)) {
    std::wstring caption = wideText(page->text);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption.data();
    SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(index++), reinterpret_cast<LPARAM>(&item));
  }
}

void addTableColumns(HWND table) {
  SendMessageW(table, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  RECT client{};
  GetClientRect(table, &client);
  for (int column = 0; column < 2; ++column) {
    std::wstring caption = wideText(kTableColumnCaptions[column]);
    LVCOLUMNW desc{};
    desc.mask = LVCF_WIDTH | LVCF_SUBITEM | LVCF_TEXT;
    desc.cx = (client.right - client.left) / 2;
    desc.iSubItem = column;
    desc.pszText = caption.data();
    SendMessageW(table, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&desc));
  }
}

struct ChildClass {
  const wchar_t* name;
  DWORD style;
  DWORD exStyle;
};

ChildClass childClassOf(const ControlDesc& desc) {
  switch (desc.kind) {
    case ControlKind::Panel:
      return {L"BUTTON", BS_GROUPBOX, 0};
    case ControlKind::TabArea:
      return {WC_TABCONTROLW, 0, 0};
    case ControlKind::Label:
      return {L"STATIC", SS_LEFT | SS_NOPREFIX, 0};
    case ControlKind::Edit:
      if (isMultilineEdit(desc))
        return {L"EDIT", WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, WS_EX_CLIENTEDGE};
      return {L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case ControlKind::Check:
      return {L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0};
    case ControlKind::List:
      return {L"LISTBOX", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE};
    case ControlKind::Table:
      return {WC_LISTVIEWW, WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, WS_EX_CLIENTEDGE};
    case ControlKind::Button:
      return {L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0};
    case ControlKind::TabPage:
      break;
  }
  return {nullptr, 0, 0};
}

HWND createChild(const ControlDesc& desc, std::size_t index, HINSTANCE module) {
  const ChildClass childClass = childClassOf(desc);
  if (!childClass.name) return nullptr;
  const HWND child = CreateWindowExW(
      childClass.exStyle, childClass.name, wideText(desc.text).c_str(),
      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | childClass.style, desc.place.x, desc.place.y,
      desc.place.width, desc.place.height, window->frame,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + index)), module, nullptr);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(window->font), FALSE);
  if (desc.kind == ControlKind::Edit) SendMessageW(child, EM_SETLIMITTEXT, kEditTextLimit, 0);
  if (desc.kind == ControlKind::TabArea) addTabPages(child, desc);
  if (desc.kind == ControlKind::Table) addTableColumns(child);
  return child;
}

// Panels and tab areas lie beneath the controls inside them, the outer ones lowest, so that they
// never paint over those controls.
void layContainersBeneath() {
  std::vector<const ControlDesc*> containers;
  for (const ControlDesc& desc : settingsControls())
    if (desc.kind == ControlKind::Panel || desc.kind == ControlKind::TabArea) containers.push_back(&desc);
  std::stable_sort(containers.begin(), containers.end(),
                   [](const ControlDesc* a, const ControlDesc* b) { return depthOf(*a) > depthOf(*b); });
  for (const ControlDesc* desc : containers)
    SetWindowPos(window->controls[indexOf(*desc)], HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// While a driven caller shows a message box, the box is closed with OK as soon as it appears.
LRESULT CALLBACK closeMessageBoxWhenShown(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    const auto box = reinterpret_cast<HWND>(wParam);
    wchar_t className[16] = {};
    GetClassNameW(box, className, 16);
    if (std::wcscmp(className, L"#32770") == 0) PostMessageW(box, WM_COMMAND, IDOK, 0);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void dispatchPendingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The request to end belongs to the host's own message loop.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    {
      const OwnDispatch own;
      DispatchMessageW(&message);
    }
    rethrowKeptFailure();
  }
}

std::wstring listItemText(HWND list, int index) {
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied = SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return text;
}

std::wstring tableCellText(HWND table, int row, int column) {
  for (std::size_t size = 256;; size *= 2) {
    std::wstring text(size, L'\0');
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(size);
    const auto copied = static_cast<std::size_t>(
        SendMessageW(table, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
    if (copied + 1 < size) {
      text.resize(copied);
      return text;
    }
  }
}

void setTableSelection(HWND table, int row, bool selected) {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = selected ? LVIS_SELECTED | LVIS_FOCUSED : 0;
  SendMessageW(table, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

int entryCount(HWND hwnd, ControlKind kind) {
  return static_cast<int>(SendMessageW(hwnd, kind == ControlKind::List ? LB_GETCOUNT : LVM_GETITEMCOUNT, 0, 0));
}

}  // namespace

HWND settingsFrameWindow() { return window ? window->frame : nullptr; }

HWND settingsControlWindow(const ControlDesc& control) {
  return window ? window->controls[indexOf(control)] : nullptr;
}

bool windowExists() { return window != nullptr; }

void createWindow(ButtonClickHandler onButtonClick) {
  if (window) return;
  const INITCOMMONCONTROLSEX commonControls{sizeof(INITCOMMONCONTROLSEX), ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&commonControls);
  const HINSTANCE module = thisModule();
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = module;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);

  const WindowDesc& desc = settingsWindowDesc();
  const HWND frame = CreateWindowExW(0, kWindowClass, wideText(desc.title).c_str(),
                                     WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                     desc.place.x, desc.place.y, desc.place.width, desc.place.height, nullptr,
                                     nullptr, module, nullptr);
  if (!frame) return;
  window = std::make_unique<Win32Window>();
  window->frame = frame;
  window->onButtonClick = std::move(onButtonClick);
  // The system's message font, as its dialogs use (a Chinese one on a Chinese system).
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  window->font = CreateFontIndirectW(&metrics.lfMessageFont);

  const auto controls = settingsControls();
  window->controls.resize(controls.size());
  for (std::size_t i = 0; i < controls.size(); ++i) window->controls[i] = createChild(controls[i], i, module);
  layContainersBeneath();
  for (const ControlDesc& control : controls)
    if (control.kind == ControlKind::TabArea) showSelectedPage(control);
  ShowWindow(frame, SW_SHOWNORMAL);
  UpdateWindow(frame);
}

void destroyWindow() {
  if (!window) return;
  // Only the window's own thread can destroy it: from another thread it is asked to close, and its
  // thread closes it on this caller's behalf. A window whose thread has ended is gone already.
  if (IsWindow(window->frame) && GetWindowThreadProcessId(window->frame, nullptr) != GetCurrentThreadId()) {
    SendMessageW(window->frame, WM_CLOSE, 0, 0);
    return;
  }
  const std::unique_ptr<Win32Window> closing = std::move(window);
  for (const TimerId id : closing->timers.all()) KillTimer(closing->frame, static_cast<UINT_PTR>(id));
  DestroyWindow(closing->frame);
  DeleteObject(closing->font);
  // A class registered by a library outlives it: a later copy of the library registers its own.
  UnregisterClassW(kWindowClass, thisModule());
}

std::string controlText(ControlName name) {
  const HWND hwnd = textWindow(name);
  return hwnd ? gbkFromWide(windowText(hwnd)) : std::string();
}

void setControlText(ControlName name, std::string_view text) {
  if (const HWND hwnd = textWindow(name)) SetWindowTextW(hwnd, wideText(text).c_str());
}

void appendControlText(ControlName name, std::string_view text, std::size_t limitBytes) {
  const HWND edit = controlWindow(name, ControlKind::Edit);
  if (!edit) return;
  const auto known = window->knownBytes.find(edit);
  std::size_t bytes = known != window->knownBytes.end() ? known->second : gbkFromWide(windowText(edit)).size();
  const std::wstring added = wideText(text);
  const Appending appending;
  const auto end = static_cast<WPARAM>(GetWindowTextLengthW(edit));
  SendMessageW(edit, EM_SETSEL, end, static_cast<LPARAM>(end));
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(added.c_str()));
  bytes += gbkFromWide(added).size();
  if (bytes > limitBytes) {
    // The oldest lines go: only the head of the text that holds them is read. A code unit is at
    // least one byte, so a head of n units holds at least n bytes.
    const std::size_t excess = bytes - limitBytes;
    const auto units = static_cast<std::size_t>(GetWindowTextLengthW(edit));
    std::size_t dropUnits = units;
    std::size_t dropBytes = bytes;
    for (std::size_t headUnits = excess + 4096;; headUnits *= 2) {
      const std::wstring head = windowText(edit, headUnits);
      const std::string headText = gbkFromWide(head);
      if (const std::size_t drop = oldestLinesCovering(headText, excess); drop != std::string::npos) {
        dropUnits = wideText(std::string_view(headText).substr(0, drop)).size();
        dropBytes = drop;
        break;
      }
      if (head.size() >= units) break;
    }
    SendMessageW(edit, EM_SETSEL, 0, static_cast<LPARAM>(dropUnits));
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
    bytes -= dropBytes;
    const auto newEnd = static_cast<WPARAM>(GetWindowTextLengthW(edit));
    SendMessageW(edit, EM_SETSEL, newEnd, static_cast<LPARAM>(newEnd));
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
  }
  window->knownBytes[edit] = bytes;
}

bool controlChecked(ControlName name) {
  const HWND check = controlWindow(name, ControlKind::Check);
  return check && SendMessageW(check, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void setControlChecked(ControlName name, bool on) {
  if (const HWND check = controlWindow(name, ControlKind::Check))
    SendMessageW(check, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

std::vector<std::string> listItems(ControlName name) {
  std::vector<std::string> items;
  if (const HWND list = controlWindow(name, ControlKind::List)) {
    const int count = entryCount(list, ControlKind::List);
    for (int i = 0; i < count; ++i) items.push_back(gbkFromWide(listItemText(list, i)));
  }
  return items;
}

void insertListItem(ControlName name, std::size_t index, std::string_view text) {
  const HWND list = controlWindow(name, ControlKind::List);
  if (!list) return;
  const auto count = static_cast<std::size_t>(entryCount(list, ControlKind::List));
  const WPARAM at = index < count ? static_cast<WPARAM>(index) : static_cast<WPARAM>(-1);
  SendMessageW(list, LB_INSERTSTRING, at, reinterpret_cast<LPARAM>(wideText(text).c_str()));
}

// After an item is removed nothing is selected, as in the headless window.
void removeListItem(ControlName name, std::size_t index) {
  const HWND list = controlWindow(name, ControlKind::List);
  if (!list || index >= static_cast<std::size_t>(entryCount(list, ControlKind::List))) return;
  SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void clearList(ControlName name) {
  if (const HWND list = controlWindow(name, ControlKind::List)) SendMessageW(list, LB_RESETCONTENT, 0, 0);
}

std::vector<TableRow> tableRows(ControlName name) {
  std::vector<TableRow> rows;
  if (const HWND table = controlWindow(name, ControlKind::Table)) {
    const int count = entryCount(table, ControlKind::Table);
    for (int i = 0; i < count; ++i)
      rows.emplace_back(gbkFromWide(tableCellText(table, i, 0)), gbkFromWide(tableCellText(table, i, 1)));
  }
  return rows;
}

void appendTableRow(ControlName name, std::string_view column0, std::string_view column1) {
  const HWND table = controlWindow(name, ControlKind::Table);
  if (!table) return;
  std::wstring first = wideText(column0);
  std::wstring second = wideText(column1);
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = entryCount(table, ControlKind::Table);
  item.pszText = first.data();
  const auto row = static_cast<WPARAM>(SendMessageW(table, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  LVITEMW cell{};
  cell.iSubItem = 1;
  cell.pszText = second.data();
  SendMessageW(table, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&cell));
}

// After a row is removed nothing is selected, as in the headless window.
void removeTableRow(ControlName name, std::size_t index) {
  const HWND table = controlWindow(name, ControlKind::Table);
  if (!table || index >= static_cast<std::size_t>(entryCount(table, ControlKind::Table))) return;
  SendMessageW(table, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
  setTableSelection(table, -1, false);
}

void clearTable(ControlName name) {
  if (const HWND table = controlWindow(name, ControlKind::Table)) SendMessageW(table, LVM_DELETEALLITEMS, 0, 0);
}

int selectedIndex(ControlName name) {
  if (const HWND list = controlWindow(name, ControlKind::List))
    return static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0));
  if (const HWND table = controlWindow(name, ControlKind::Table))
    return static_cast<int>(SendMessageW(table, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  return -1;
}

bool selectIndex(ControlName name, int index) {
  const HWND list = controlWindow(name, ControlKind::List);
  const HWND table = controlWindow(name, ControlKind::Table);
  if (!list && !table) return false;
  const int count = list ? entryCount(list, ControlKind::List) : entryCount(table, ControlKind::Table);
  if (index < -1 || index >= count) return false;
  if (list) {
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  } else {
    setTableSelection(table, -1, false);
    if (index >= 0) setTableSelection(table, index, true);
  }
  return true;
}

void pressButton(ControlName name) {
  const HWND button = controlWindow(name, ControlKind::Button);
  if (!button) return;
  {
    const OwnDispatch own;
    SendMessageW(button, BM_CLICK, 0, 0);
  }
  rethrowKeptFailure();
}

void showMessageBox(std::string_view title, std::string_view text) {
  if (!window) return;
  window->messageBoxes.append(title).append("\t").append(text).append("\r\n");
  const HHOOK closer = drivenScopes > 0
                           ? SetWindowsHookExW(WH_CBT, closeMessageBoxWhenShown, nullptr, GetCurrentThreadId())
                           : nullptr;
  MessageBoxA(window->frame, std::string(text).c_str(), std::string(title).c_str(), MB_OK);
  if (closer) UnhookWindowsHookEx(closer);
}

std::string takeMessageBoxes() {
  if (!window) return {};
  return std::exchange(window->messageBoxes, std::string());
}

DrivenByCaller::DrivenByCaller() { ++drivenScopes; }
DrivenByCaller::~DrivenByCaller() { --drivenScopes; }

TimerId startTimer(int milliseconds, std::function<void()> tick) {
  if (!window) return 0;
  const TimerId id = window->timers.start(std::move(tick));
  if (!SetTimer(window->frame, static_cast<UINT_PTR>(id), static_cast<UINT>(std::max(milliseconds, 1)), nullptr)) {
    window->timers.stop(id);
    return 0;
  }
  return id;
}

void stopTimer(TimerId timer) {
  if (!window) return;
  KillTimer(window->frame, static_cast<UINT_PTR>(timer));
  window->timers.stop(timer);
}

// Waits on a waitable timer, dispatching the thread's messages whenever input arrives. Without a
// timer the wait runs against the tick count instead.
void dispatchMessagesFor(int milliseconds) {
  const int wait = std::max(milliseconds, 0);
  const std::unique_ptr<void, decltype(&CloseHandle)> timer(CreateWaitableTimerW(nullptr, FALSE, nullptr),
                                                            &CloseHandle);
  LARGE_INTEGER due{};
  due.QuadPart = -10000LL * wait;
  const bool armed = timer && SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE);
  HANDLE handles[1] = {timer.get()};
  const DWORD count = armed ? 1 : 0;
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(wait);
  for (;;) {
    dispatchPendingMessages();
    const ULONGLONG now = GetTickCount64();
    const DWORD timeout = armed ? INFINITE : static_cast<DWORD>(now >= deadline ? 0 : deadline - now);
    // Ends on the timer, the time-out or a failed wait; input dispatches and waits again.
    if (MsgWaitForMultipleObjects(count, handles, FALSE, timeout, kWakeMask) != WAIT_OBJECT_0 + count) return;
  }
}

}  // namespace taoke
