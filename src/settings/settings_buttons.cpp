#include "settings/settings_buttons.h"

#include <array>
#include <string>
#include <vector>

#include "plugin/host_api.h"
#include "settings/date_time_text.h"
#include "settings/mirror_client.h"
#include "settings/scheduled_sending.h"
#include "settings/settings_persistence.h"
#include "settings/settings_window.h"
#include "settings/universal_api_check.h"
#include "settings/window_toolkit.h"
#include "util/gbk_text.h"
#include "util/local_clock.h"

namespace taoke {

namespace {

constexpr int kClockMilliseconds = 1000;

// The clock that the load button starts in 声明; one per window.
TimerId clockTimer = 0;

// 按钮_载入群聊: number and name of every group of the robot on alternating lines.
void loadAllGroups() {
  setControlText(controls::kAllGroupsEdit, "");
  std::vector<GroupEntry> groups;
  hostApi().getGroupList(robotQQ(), groups);
  std::string text;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += std::to_string(groups[i].group) + "\r\n" + groups[i].name;
  }
  setControlText(controls::kAllGroupsEdit, controlText(controls::kAllGroupsEdit) + text);
}

// 按钮_加入群: the newest watched group goes on top.
void addWatchedGroup() {
  insertListItem(controls::kWatchedGroupsList, 0, controlText(controls::kNewWatchedGroupEdit));
  setControlText(controls::kNewWatchedGroupEdit, "");
}

void deleteWatchedGroup() {
  if (const int selected = selectedIndex(controls::kWatchedGroupsList); selected >= 0)
    removeListItem(controls::kWatchedGroupsList, static_cast<std::size_t>(selected));
}

// "#" ends an entry of the stored lists: a word holding one would load as two entries and shift
// every later pair, so it is refused and the boxes keep it for the operator to change.
void addReplacementPair() {
  const std::string word = controlText(controls::kReplacedWordEdit);
  const std::string replacement = controlText(controls::kReplacementEdit);
  if (containsText(word, "#") || containsText(replacement, "#")) {
    showMessageBox("Tarnel转链", "替换关键词不能包含#号，未添加");
    return;
  }
  appendTableRow(controls::kReplacementsTable, word, replacement);
  saveReplacementPairs();
  setControlText(controls::kReplacedWordEdit, "");
  setControlText(controls::kReplacementEdit, "");
}

// The file keeps a deleted pair until the next add rewrites both halves.
void deleteReplacementPair() {
  if (const int selected = selectedIndex(controls::kReplacementsTable); selected >= 0)
    removeTableRow(controls::kReplacementsTable, static_cast<std::size_t>(selected));
}

void connectMirrorPeer() {
  showMessageBox("Tarnel转链", connectMirrorClient() ? "连接成功" : "连接失败");
}

void showClock() { setControlText(controls::kStatementLabel, dateTimeText(currentLocalDateTime())); }

// 按钮_载入: fills the controls from the file, then 声明 shows the clock, every second.
void loadAndStartClock() {
  loadSettings();
  showClock();
  stopTimer(clockTimer);
  clockTimer = startTimer(kClockMilliseconds, showClock);
}

struct ButtonHandler {
  const ControlName& button;
  void (*handler)();
};

constexpr std::array kHandlers = std::to_array<ButtonHandler>({
    {controls::kLoadAllGroupsButton, loadAllGroups},
    {controls::kAddWatchedGroupButton, addWatchedGroup},
    {controls::kDeleteWatchedGroupButton, deleteWatchedGroup},
    {controls::kAddReplacementButton, addReplacementPair},
    {controls::kDeleteReplacementButton, deleteReplacementPair},
    {controls::kConnectMirrorButton, connectMirrorPeer},
    {controls::kLoadButton, loadAndStartClock},
    {controls::kSaveButton, saveSettings},
    {controls::kScheduleButton, startSchedule},
    {controls::kUniversalLoginButton, checkUniversalApi},
});

const ButtonHandler* handlerOf(std::string_view button) {
  for (const ButtonHandler& entry : kHandlers)
    if (entry.button == button) return &entry;
  return nullptr;
}

}  // namespace

bool hasButtonHandler(std::string_view button) { return handlerOf(button) != nullptr; }

bool clickButton(ControlName button) {
  const ButtonHandler* entry = handlerOf(button);
  if (!entry || !windowExists()) return false;
  entry->handler();
  return true;
}

}  // namespace taoke
