/*
 * Opens and closes the settings window, handing each button press to clickButton. Keeps two pieces
 * of process-wide state: a count of window openings and the robot account learned from the host.
 */
#include "settings/settings_window.h"

#include <vector>

#include "plugin/host_api.h"
#include "settings/mirror_client.h"
#include "settings/run_counters.h"
#include "settings/settings_buttons.h"
#include "settings/window_toolkit.h"

namespace taoke {

namespace {

// The robot account, learned once for the life of the process; 0 while unknown.
std::int64_t cachedRobotQQ = 0;

std::uint64_t openings = 0;

}  // namespace

void openSettingsWindow() {
  // The count rises only when no window exists yet, so showing an already open window keeps the
  // same opening.
  if (!windowExists()) ++openings;
  createWindow([](ControlName button) { clickButton(button); });
  showRunCounters();
}

void closeSettingsWindow() {
  closeMirrorClient();
  destroyWindow();
}

std::uint64_t windowOpening() { return openings; }

std::int64_t robotQQ() {
  if (cachedRobotQQ != 0) return cachedRobotQQ;
  std::vector<std::int64_t> accounts;
  hostApi().getLoginQQList(accounts);
  // An empty account list leaves the cache at 0, so the next call asks the host again.
  if (!accounts.empty()) cachedRobotQQ = accounts.front();
  return cachedRobotQQ;
}

void pumpWait(int milliseconds) { dispatchMessagesFor(milliseconds); }

}  // namespace taoke
