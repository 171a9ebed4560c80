#include "settings/working_settings.h"

#include "settings/daily_log_file.h"
#include "settings/safeguard_settings.h"
#include "settings/settings_controls.h"
#include "settings/window_toolkit.h"

namespace taoke {

namespace {

// The log box keeps its newest megabyte: every message handled adds to it, and a plug-in that
// runs for months must not grow without end. Older text goes by whole lines.
constexpr std::size_t kLogLimitBytes = 1024 * 1024;

}  // namespace

// Without a window every setting reads as its control's initial value: the design-time text of an
// edit box, off, no items, no rows.
std::string readText(ControlName setting) {
  if (windowExists()) return controlText(setting);
  const ControlDesc* control = findControl(setting);
  return control && control->kind == ControlKind::Edit ? std::string(control->text) : std::string();
}

bool readCheck(ControlName setting) { return controlChecked(setting); }

std::vector<std::string> readList(ControlName setting) { return listItems(setting); }

std::vector<std::pair<std::string, std::string>> readTable(ControlName setting) {
  return tableRows(setting);
}

void writeText(ControlName setting, std::string_view text) { setControlText(setting, text); }

void appendLog(std::string_view text) {
  if (!windowExists()) return;
  appendControlText(controls::kLogEdit, text, kLogLimitBytes);
  if (logFileOn()) appendToDailyLog(text);
}

bool windowCreated() { return windowExists(); }

}  // namespace taoke
