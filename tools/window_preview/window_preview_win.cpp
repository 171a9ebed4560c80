// Opens the settings window filled with sample settings and runs its messages until it is closed:
// a look at the window without the robot host.
// Usage: window_preview.exe [SECONDS [PAGE]]   (closes the window by itself after that many
// seconds; shows the tab page with that caption, such as 增强, in its tab area)
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <string>

#include "settings/settings_window.h"
#include "settings/window_toolkit.h"
#include "settings/working_settings.h"

namespace {

void fillSampleSettings() {
  using namespace taoke;
  for (const char* group : {"635874102", "581920347", "702318456"}) insertListItem(controls::kWatchedGroupsList, 0, group);
  setControlText(controls::kNewWatchedGroupEdit, "913245678");
  setControlText(controls::kForwardGroupsEdit, "12873456#\r\n23984567#");
  setControlText(controls::kAllGroupsEdit, "12873456\r\n好物分享群\r\n23984567\r\n省钱优惠券群");
  setControlText(controls::kTailEdit, "领券下单更省钱，有问题私聊群主");
  appendTableRow(controls::kReplacementsTable, "淘口令", "口令");
  appendTableRow(controls::kReplacementsTable, "复制", "长按复制");
  setControlText(controls::kBlockedWordsEdit, "红包#\r\n返现#");
  // A watched message with a Taobao token, as the pipeline logs it.
  const std::string token = "Xk9mQ2pL7wZ";
  const std::string replacement = "￥Rb4nT8vY1sC￥";
  appendLog("发现淘宝口令\r\n" + token + "\r\n");
  appendLog("淘宝正在转链\r\n");
  appendLog("淘宝转链成功\r\n" + replacement + "\r\n");
  for (const std::string entry : {"12873456", "23984567"}) appendLog("发送成功" + entry + "\r\n");
  setControlChecked(controls::kConvertCheck, true);
  setControlChecked(controls::kApproveJoinsCheck, true);
  setControlText(controls::kAppKeyEdit, "4d2c9a7be1f8");
  setControlText(controls::kSidEdit, "21877");
  setControlText(controls::kPidEdit, "mm_1234_5678_9012");
  setControlText(controls::kTokenPrefixEdit, "￥");
  setControlText(controls::kTokenSuffixEdit, "￥");
  setControlChecked(controls::kPrivateCouponCheck, true);
  setControlText(controls::kPrivateCouponEdit, "领券");
  setControlText(controls::kCouponFoundReplyEdit, "复制口令打开淘宝");
  setControlText(controls::kNoCouponReplyEdit, "该商品暂无优惠券");
  setControlText(controls::kShoppingPageEdit, "找");
  setControlChecked(controls::kProductSearchCheck, true);
  setControlText(controls::kProductSearchEdit, "买");
  setControlText(controls::kUniversalAppKeyEdit, "a81f0c");
  setControlText(controls::kUniversalSidEdit, "3391");
  setControlText(controls::kUniversalPidEdit, "mm_1_2_3");
  setControlText(controls::kUniversalCoinsEdit, "1280");
  setControlChecked(controls::kStrictForwardingCheck, true);
  setControlChecked(controls::kRepeatWindowCheck, true);
  setControlChecked(controls::kConversionCacheCheck, true);
  setControlText(controls::kCacheMinutesEdit, "30");
  setControlChecked(controls::kLogFileCheck, true);
  setControlChecked(controls::kFailureAlertsCheck, true);
  setControlText(controls::kAdminQqEdit, "918273645");
  setControlText(controls::kMessageCountsLabel, "监控 1283  转发 846  屏蔽 37  未转完 52  重复 348");
  setControlText(controls::kConversionCountsLabel, "转链成功/失败  淘宝 902/41  京东 215/9  苏宁 64/2");
  setControlText(controls::kCacheCountsLabel, "缓存命中 377");
}

// Selects the tab page with the caption as the operator's click does: the tab area tells its
// window, which shows the page's controls.
BOOL CALLBACK selectPageIn(HWND child, LPARAM caption) {
  wchar_t className[64] = {};
  GetClassNameW(child, className, 64);
  if (std::wstring(className) != WC_TABCONTROLW) return TRUE;
  const int count = static_cast<int>(SendMessageW(child, TCM_GETITEMCOUNT, 0, 0));
  for (int index = 0; index < count; ++index) {
    wchar_t text[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    SendMessageW(child, TCM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    if (std::wstring(text) != reinterpret_cast<const wchar_t*>(caption)) continue;
    SendMessageW(child, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    NMHDR notice{child, static_cast<UINT_PTR>(GetDlgCtrlID(child)), static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageW(GetParent(child), WM_NOTIFY, notice.idFrom, reinterpret_cast<LPARAM>(&notice));
    return FALSE;
  }
  return TRUE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  taoke::openSettingsWindow();
  fillSampleSettings();
  int argumentCount = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &argumentCount);
  if (argumentCount > 1) {
    if (const int seconds = _wtoi(arguments[1]); seconds > 0)
      taoke::startTimer(seconds * 1000, taoke::closeSettingsWindow);
  }
  if (argumentCount > 2) {
    EnumChildWindows(FindWindowW(nullptr, L"Velkora"), selectPageIn, reinterpret_cast<LPARAM>(arguments[2]));
  }
  LocalFree(arguments);
  MSG message;
  while (taoke::windowCreated() && GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
