#include "window_memory.h"

#include <array>

#include "message_text.h"
#include "util/gbk_text.h"

namespace taoke::host {
namespace {

constexpr std::array<const char*, 7> kCheckBoxes{
    "选择框_开始转链", "选择框_转发全部消息", "选择框_自动同意入群", "选择框_私聊领券",
    "选择框_网页搜索词", "选择框_搜单商品", "选择框_搜券短链接",
};

// The edit boxes whose texts the configuration file does not keep.
constexpr std::array<const char*, 14> kTexts{
    "编辑框_渠道ID", "编辑框_网页搜索地址", "编辑框_pdd",
    "编辑框_定时时间1", "编辑框_定时时间2", "编辑框_定时时间3",
    "编辑框_定时1", "编辑框_定时2", "编辑框_定时3",
    "编辑框_万能金币余额", "编辑框_所有群", "编辑框_加入监控群", "编辑框_被替换", "编辑框_替换为",
};

constexpr const char* kMirrorButton = "按钮_连接可爱猫";
constexpr const char* kScheduleButton = "按钮1";
constexpr std::string_view kScheduleStarted = "已开启";
constexpr std::string_view kMirrorConnected = "连接成功";
constexpr std::string_view kMirrorFailed = "连接失败";

// Control names and captions are the plug-in's, in GBK.
std::string textOf(const PluginUi& ui, const char* control) {
  const char* text = ui.getText(utf8ToHostText(control).c_str());
  return text ? text : "";
}

}  // namespace

void rememberWindow(const PluginUi& ui, HostState& state) {
  for (const char* name : kCheckBoxes) state.checkBoxes[name] = textOf(ui, name) == "1";
  for (const char* name : kTexts) state.texts[name] = hostTextToUtf8(textOf(ui, name));
  state.scheduleStarted = hostTextToUtf8(textOf(ui, kScheduleButton)) == kScheduleStarted;
}

void restoreWindow(const PluginUi& ui, const HostState& state) {
  for (const char* name : kTexts) {
    auto text = state.texts.find(name);
    if (text != state.texts.end()) ui.setText(utf8ToHostText(name).c_str(), utf8ToHostText(text->second).c_str());
  }
  for (const char* name : kCheckBoxes) {
    auto on = state.checkBoxes.find(name);
    if (on != state.checkBoxes.end()) ui.setCheck(utf8ToHostText(name).c_str(), on->second ? 1 : 0);
  }
  if (state.mirrorConnected) ui.click(utf8ToHostText(kMirrorButton).c_str());
  if (state.scheduleStarted) ui.click(utf8ToHostText(kScheduleButton).c_str());
}

void noteMessageBoxes(std::string_view boxes, HostState& state) {
  if (findText(boxes, utf8ToHostText(kMirrorConnected)) >= 1) state.mirrorConnected = true;
  if (findText(boxes, utf8ToHostText(kMirrorFailed)) >= 1) state.mirrorConnected = false;
}

}  // namespace taoke::host
