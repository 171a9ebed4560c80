/*
 * Carries the settings window's kept controls between the plug-in's ui exports and HostState.
 * Control names come from the settings control table, filtered by HostKeeps and by kind. Names and
 * texts are GBK on the ui side and UTF-8 in the state, and each is converted where it crosses. The
 * schedule is read from its button caption; the mirror connection is read only from message box
 * text.
 */
#include "window_memory.h"

#include <string>

#include "message_text.h"
#include "settings/settings_controls.h"
#include "util/gbk_text.h"

namespace taoke::host {
namespace {

// These captions are written in UTF-8. The schedule caption is compared after converting the
// button's GBK text; the mirror captions are converted to GBK before searching the boxes.
constexpr std::string_view kScheduleStarted = "已开启";
constexpr std::string_view kMirrorConnected = "连接成功";
constexpr std::string_view kMirrorFailed = "连接失败";

// The check boxes or edit boxes that the control table marks as the host's to remember.
template <class Visit>
void forEachKept(ControlKind kind, Visit visit) {
  for (const ControlDesc& control : settingsControls())
    if (control.memory == HostMemory::HostKeeps && control.kind == kind) visit(std::string(control.name));
}

// Control names and captions are the plug-in's, in GBK; the state file keeps names in UTF-8.
std::string textOf(const PluginUi& ui, const std::string& control) {
  const char* text = ui.getText(control.c_str());
  // A null text from the ui reads as empty, so the control is remembered as an unchecked box or an
  // empty text.
  return text ? text : "";
}

}  // namespace

void rememberWindow(const PluginUi& ui, HostState& state) {
  forEachKept(ControlKind::Check, [&](const std::string& name) {
    // A check box counts as on only when its text is exactly "1".
    state.checkBoxes[hostTextToUtf8(name)] = textOf(ui, name) == "1";
  });
  forEachKept(ControlKind::Edit, [&](const std::string& name) {
    state.texts[hostTextToUtf8(name)] = hostTextToUtf8(textOf(ui, name));
  });
  state.scheduleStarted = hostTextToUtf8(textOf(ui, std::string(controls::kScheduleButton))) == kScheduleStarted;
}

void restoreWindow(const PluginUi& ui, const HostState& state) {
  forEachKept(ControlKind::Edit, [&](const std::string& name) {
    auto text = state.texts.find(hostTextToUtf8(name));
    // A control with no entry in the state keeps what the window already shows.
    if (text != state.texts.end()) ui.setText(name.c_str(), utf8ToHostText(text->second).c_str());
  });
  forEachKept(ControlKind::Check, [&](const std::string& name) {
    auto on = state.checkBoxes.find(hostTextToUtf8(name));
    if (on != state.checkBoxes.end()) ui.setCheck(name.c_str(), on->second ? 1 : 0);
  });
  // The buttons are clicked only when the state says they were on. An off state leaves them
  // untouched.
  if (state.mirrorConnected) ui.click(std::string(controls::kConnectMirrorButton).c_str());
  if (state.scheduleStarted) ui.click(std::string(controls::kScheduleButton).c_str());
}

void noteMessageBoxes(std::string_view boxes, HostState& state) {
  // When the same boxes hold both outcomes, the failure check comes second and wins.
  if (findText(boxes, utf8ToHostText(kMirrorConnected)) >= 1) state.mirrorConnected = true;
  if (findText(boxes, utf8ToHostText(kMirrorFailed)) >= 1) state.mirrorConnected = false;
}

}  // namespace taoke::host
