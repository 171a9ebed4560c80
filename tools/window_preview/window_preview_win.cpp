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
  for (const char* group : {"635874102", "581920347", "702318456"}) insertListItem("列表框_监控群", 0, group);
  setControlText("编辑框_加入监控群", "913245678");
  setControlText("编辑框_转发群", "12873456#\r\n23984567#");
  setControlText("编辑框_所有群", "12873456\r\n好物分享群\r\n23984567\r\n省钱优惠券群");
  setControlText("编辑框_小尾巴", "领券下单更省钱，有问题私聊群主");
  appendTableRow("超级列表框_替换关键词", "淘口令", "口令");
  appendTableRow("超级列表框_替换关键词", "复制", "长按复制");
  setControlText("编辑框_不转发关键词", "红包#\r\n返现#");
  // A watched message with a Taobao token, as the pipeline logs it.
  const std::string token = "Xk9mQ2pL7wZ";
  const std::string replacement = "￥Rb4nT8vY1sC￥";
  appendLog("发现淘宝口令\r\n" + token + "\r\n");
  appendLog("淘宝正在转链\r\n");
  appendLog("淘宝转链成功\r\n" + replacement + "\r\n");
  for (const std::string entry : {"12873456", "23984567"}) appendLog("发送成功" + entry + "\r\n");
  setControlChecked("选择框_开始转链", true);
  setControlChecked("选择框_自动同意入群", true);
  setControlText("编辑框_appKey", "4d2c9a7be1f8");
  setControlText("编辑框_SID", "21877");
  setControlText("编辑框_PID", "mm_1234_5678_9012");
  setControlText("编辑框_前符号", "￥");
  setControlText("编辑框_后符号", "￥");
  setControlChecked("选择框_私聊领券", true);
  setControlText("编辑框_私聊领券", "领券");
  setControlText("编辑框_找到私聊回复", "复制口令打开淘宝");
  setControlText("编辑框_无私聊回复", "该商品暂无优惠券");
  setControlText("编辑框_网页搜索词", "找");
  setControlChecked("选择框_搜单商品", true);
  setControlText("编辑框_搜单商品", "买");
  setControlText("编辑框_万能appkey", "a81f0c");
  setControlText("编辑框_万能sid", "3391");
  setControlText("编辑框_万能pid", "mm_1_2_3");
  setControlText("编辑框_万能金币余额", "1280");
  setControlChecked("选择框_只转发转链成功", true);
  setControlChecked("选择框_重复消息不转发", true);
  setControlChecked("选择框_转链缓存", true);
  setControlText("编辑框_转链缓存分钟", "30");
  setControlChecked("选择框_日志文件", true);
  setControlChecked("选择框_失败提醒", true);
  setControlText("编辑框_管理员QQ", "918273645");
  setControlText("标签_消息统计", "监控 1283  转发 846  屏蔽 37  未转完 52  重复 348");
  setControlText("标签_转链统计", "转链成功/失败  淘宝 902/41  京东 215/9  苏宁 64/2");
  setControlText("标签_缓存统计", "缓存命中 377");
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
