// The exports that drive the settings window from outside, on both builds: the operator's edits,
// clicks and waits, and the message boxes the window has shown. Each body runs inside the export
// guard and in the plug-in's turn, so no exception reaches the caller and calls from several threads
// take turns with each other and with the events; clicks and waits run handlers and timers as a
// driven caller, so a message box shown meanwhile is recorded and closed at once. A returned text
// stays valid until the next ui call on the same thread. uiDescribe's text is UTF-8 JSON; every
// other text is GBK.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/export_guard.h"
#include "plugin/plugin_export_declarations.h"
#include "settings/settings_controls.h"
#include "settings/settings_window.h"
#include "settings/window_description.h"
#include "settings/window_driver.h"
#include "settings/window_toolkit.h"
#include "util/gbk_text.h"

namespace taoke {

namespace {

constexpr std::int32_t kDone = 0;
constexpr std::int32_t kNotDone = -1;

// The text handed out by the last uiGetText or uiTakeMessageBoxes of this thread: the caller reads
// it after the turn is over, while another thread's call may already be handing out its own.
thread_local std::string lastText;

std::string_view nameOf(const char* control) { return control ? std::string_view(control) : std::string_view(); }

// The named control of the open window when it is of that kind; nothing otherwise.
std::optional<ControlName> openControlOfKind(const char* name, ControlKind kind) {
  const ControlDesc* control = findControl(nameOf(name));
  if (!windowExists() || !control || control->kind != kind) return std::nullopt;
  return ControlName(control->name);
}

const char* handOut(std::string text) {
  lastText = std::move(text);
  return lastText.c_str();
}

std::string shownText(const char* requested) {
  const ControlDesc* control = findControl(nameOf(requested));
  if (!windowExists() || !control) return {};
  const ControlName name(control->name);
  switch (control->kind) {
    case ControlKind::Edit:
    case ControlKind::Label:
    case ControlKind::Button:
      return controlText(name);
    case ControlKind::Check:
      return controlChecked(name) ? "1" : "0";
    case ControlKind::List:
      return joinText(listItems(name), "\r\n");
    case ControlKind::Table: {
      std::vector<std::string> rows;
      for (const auto& [column0, column1] : tableRows(name)) rows.push_back(column0 + "\t" + column1);
      return joinText(rows, "\r\n");
    }
    default:
      return {};
  }
}

}  // namespace

}  // namespace taoke

using taoke::guardExportInTurn;

TAOKE_EXPORT std::int32_t TAOKE_CALL uiIsOpen() {
  return guardExportInTurn([] { return taoke::windowExists() ? 1 : 0; });
}

TAOKE_EXPORT std::int32_t TAOKE_CALL uiSetText(const char* control, const char* text) {
  return guardExportInTurn([&] {
    const auto edit = taoke::openControlOfKind(control, taoke::ControlKind::Edit);
    if (!edit) return taoke::kNotDone;
    taoke::setControlText(*edit, text ? text : "");
    return taoke::kDone;
  }, taoke::kNotDone);
}

TAOKE_EXPORT const char* TAOKE_CALL uiGetText(const char* control) {
  return guardExportInTurn([&] { return taoke::handOut(taoke::shownText(control)); },
                     static_cast<const char*>(""));
}

TAOKE_EXPORT std::int32_t TAOKE_CALL uiSetCheck(const char* control, std::int32_t on) {
  return guardExportInTurn([&] {
    const auto check = taoke::openControlOfKind(control, taoke::ControlKind::Check);
    if (!check) return taoke::kNotDone;
    taoke::setControlChecked(*check, on != 0);
    return taoke::kDone;
  }, taoke::kNotDone);
}

TAOKE_EXPORT std::int32_t TAOKE_CALL uiSelect(const char* control, std::int32_t index) {
  return guardExportInTurn([&] {
    const taoke::ControlDesc* list = taoke::findControl(taoke::nameOf(control));
    if (!list) return taoke::kNotDone;
    return taoke::selectIndex(taoke::ControlName(list->name), index) ? taoke::kDone : taoke::kNotDone;
  }, taoke::kNotDone);
}

TAOKE_EXPORT std::int32_t TAOKE_CALL uiClick(const char* button) {
  return guardExportInTurn([&] {
    const auto pressed = taoke::openControlOfKind(button, taoke::ControlKind::Button);
    if (!pressed) return taoke::kNotDone;
    const taoke::DrivenByCaller driven;
    taoke::pressButton(*pressed);
    return taoke::kDone;
  }, taoke::kNotDone);
}

TAOKE_EXPORT std::int32_t TAOKE_CALL uiPump(std::int32_t milliseconds) {
  return guardExportInTurn([&] {
    const taoke::DrivenByCaller driven;
    taoke::pumpWait(milliseconds);
    return taoke::kDone;
  }, taoke::kNotDone);
}

TAOKE_EXPORT const char* TAOKE_CALL uiTakeMessageBoxes() {
  return guardExportInTurn([] { return taoke::handOut(taoke::takeMessageBoxes()); },
                     static_cast<const char*>(""));
}

TAOKE_EXPORT std::int32_t TAOKE_CALL uiClose() {
  return guardExportInTurn([] {
    if (!taoke::windowExists()) return taoke::kNotDone;
    taoke::closeSettingsWindow();
    return taoke::kDone;
  }, taoke::kNotDone);
}

// The window's layout needs no open window: a console draws it before the first event.
TAOKE_EXPORT const char* TAOKE_CALL uiDescribe() {
  return guardExportInTurn([] { return taoke::handOut(taoke::describeSettingsWindow()); },
                     static_cast<const char*>("{}"));
}
