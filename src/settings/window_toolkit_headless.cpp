// The settings window without a window toolkit: the controls' contents, the message boxes shown
// and the timers live in memory; waiting dispatches the timers against the monotonic clock.
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>

#include "settings/newest_lines.h"
#include "settings/settings_controls.h"
#include "settings/window_driver.h"
#include "settings/window_timers.h"
#include "settings/window_toolkit.h"

namespace taoke {

namespace {

// Milliseconds of the monotonic clock, which no change of the wall clock moves.
using Millis = std::int64_t;

Millis monotonicNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  // Whole seconds scaled to milliseconds, plus the nanosecond part truncated to whole
  // milliseconds: 5 s and 999,999,999 ns give 5999.
  return static_cast<Millis>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void sleepUntil(Millis when) {
  // Splits the absolute millisecond deadline back into a timespec: 5999 becomes 5 s and
  // 999,000,000 ns.
  const timespec until{static_cast<time_t>(when / 1000), static_cast<long>((when % 1000) * 1000000)};
  // An absolute deadline lets the sleep resume after a signal without drifting; only EINTR repeats
  // it, and any other result ends the wait.
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

// One control's contents. Only the fields that suit its kind are used, and selection indexes items
// for a List and rows for a Table.
struct ControlState {
  ControlKind kind = ControlKind::Edit;
  std::string text;
  bool checked = false;
  std::vector<std::string> items;
  std::vector<TableRow> rows;
  int selection = -1;
};

// When a timer runs next.
struct TimerSchedule {
  Millis interval;
  Millis due;
};

struct HeadlessWindow {
  // Keyed by control name; std::less<> lets lookups take a string_view without building a string.
  std::map<std::string, ControlState, std::less<>> controls;
  std::string messageBoxes;
  WindowTimers timers;
  // Due times for the timers held in timers, under the same ids; startTimer and stopTimer change
  // both maps together.
  std::map<TimerId, TimerSchedule> schedules;
  ButtonClickHandler onButtonClick;
};

// The one settings window of the process, while it exists.
std::unique_ptr<HeadlessWindow> window;

// Null without a window, for an unknown name, or for a control of another kind, so every
// accessor's kind check happens here.
ControlState* control(std::string_view name, ControlKind kind) {
  if (!window) return nullptr;
  const auto found = window->controls.find(name);
  if (found == window->controls.end() || found->second.kind != kind) return nullptr;
  return &found->second;
}

// Edit boxes, labels and buttons all have a text.
ControlState* textControl(std::string_view name) {
  for (ControlKind kind : {ControlKind::Edit, ControlKind::Label, ControlKind::Button})
    if (ControlState* state = control(name, kind)) return state;
  return nullptr;
}

ControlState* selectable(std::string_view name) {
  if (ControlState* state = control(name, ControlKind::List)) return state;
  return control(name, ControlKind::Table);
}

std::size_t entryCount(const ControlState& state) {
  return state.kind == ControlKind::List ? state.items.size() : state.rows.size();
}

// After an entry is removed the selection goes, as in a list box whose selected item is deleted.
void removeEntry(ControlState* state, std::size_t index) {
  // An index at or past the end is ignored instead of erasing out of range.
  if (!state || index >= entryCount(*state)) return;
  if (state->kind == ControlKind::List)
    state->items.erase(state->items.begin() + static_cast<std::ptrdiff_t>(index));
  else
    state->rows.erase(state->rows.begin() + static_cast<std::ptrdiff_t>(index));
  state->selection = -1;
}

// Runs, once each, the timers that are due now. A tick may stop timers, start timers or close
// the window, so each is looked up again before it runs.
void runDueTimers() {
  if (!window) return;
  const Millis now = monotonicNow();
  // Due ids are gathered before any tick runs. A timer started by a tick is not in the list, and
  // changes a tick makes to schedules cannot disturb this loop.
  std::vector<TimerId> due;
  for (const auto& [id, schedule] : window->schedules)
    if (window->timers.ready(id) && schedule.due <= now) due.push_back(id);
  for (const TimerId id : due) {
    // A tick that closed the window ends the pass, because the remaining ids belonged to that
    // window.
    if (!window) return;
    const auto found = window->schedules.find(id);
    if (found == window->schedules.end() || !window->timers.ready(id)) continue;
    // The next due time counts from this run, not from the old due time, so a late pass queues no
    // catch-up runs: a 100 ms timer run at 250 is next due at 350.
    found->second.due = monotonicNow() + found->second.interval;
    window->timers.run(id);
  }
}

// The earliest due time of a ready timer, capped at the deadline. A running timer is skipped,
// since its tick cannot run again until the current run returns.
Millis nextTimerDue(Millis deadline) {
  Millis next = deadline;
  if (window)
    for (const auto& [id, schedule] : window->schedules)
      if (window->timers.ready(id)) next = std::min(next, schedule.due);
  return next;
}

}  // namespace

bool windowExists() { return window != nullptr; }

void createWindow(ButtonClickHandler onButtonClick) {
  // A second call keeps the existing window and the handler it was first given.
  if (window) return;
  window = std::make_unique<HeadlessWindow>();
  window->onButtonClick = std::move(onButtonClick);
  for (const ControlDesc& desc : settingsControls()) {
    // Table entries without a name get no state, since no lookup could reach them.
    if (desc.name.empty()) continue;
    ControlState state;
    state.kind = desc.kind;
    // Only kinds that show a text take the table's initial text; check boxes start unchecked, and
    // lists and tables start empty with nothing selected.
    if (desc.kind == ControlKind::Edit || desc.kind == ControlKind::Label ||
        desc.kind == ControlKind::Button)
      state.text = desc.text;
    window->controls.emplace(desc.name, std::move(state));
  }
}

void destroyWindow() { window.reset(); }

std::string controlText(ControlName name) {
  const ControlState* state = textControl(name);
  return state ? state->text : std::string();
}

void setControlText(ControlName name, std::string_view text) {
  if (ControlState* state = textControl(name)) state->text = text;
}

void appendControlText(ControlName name, std::string_view text, std::size_t limitBytes) {
  ControlState* state = control(name, ControlKind::Edit);
  if (!state) return;
  state->text += text;
  // The excess goes to oldestLinesCovering and that many leading bytes are erased: with a limit of
  // 10 and 14 bytes held, the whole lines covering the first 4 bytes go.
  if (state->text.size() > limitBytes)
    state->text.erase(0, oldestLinesCovering(state->text, state->text.size() - limitBytes));
}

bool controlChecked(ControlName name) {
  const ControlState* state = control(name, ControlKind::Check);
  return state && state->checked;
}

void setControlChecked(ControlName name, bool on) {
  if (ControlState* state = control(name, ControlKind::Check)) state->checked = on;
}

std::vector<std::string> listItems(ControlName name) {
  const ControlState* state = control(name, ControlKind::List);
  return state ? state->items : std::vector<std::string>();
}

void insertListItem(ControlName name, std::size_t index, std::string_view text) {
  ControlState* state = control(name, ControlKind::List);
  if (!state) return;
  // Clamping makes any index past the end append.
  index = std::min(index, state->items.size());
  state->items.insert(state->items.begin() + static_cast<std::ptrdiff_t>(index), std::string(text));
  // A selection at or after the insertion point moves with its item: with item 2 selected,
  // inserting at 1 makes the selection 3. A selection of -1 never moves.
  if (state->selection >= static_cast<int>(index)) ++state->selection;
}

void removeListItem(ControlName name, std::size_t index) {
  removeEntry(control(name, ControlKind::List), index);
}

void clearList(ControlName name) {
  if (ControlState* state = control(name, ControlKind::List)) {
    state->items.clear();
    // Clearing also resets the selection, which no longer points at any item.
    state->selection = -1;
  }
}

std::vector<TableRow> tableRows(ControlName name) {
  const ControlState* state = control(name, ControlKind::Table);
  return state ? state->rows : std::vector<TableRow>();
}

void appendTableRow(ControlName name, std::string_view column0, std::string_view column1) {
  // Appending leaves the selection alone, because no existing row moves.
  if (ControlState* state = control(name, ControlKind::Table))
    state->rows.emplace_back(std::string(column0), std::string(column1));
}

void removeTableRow(ControlName name, std::size_t index) {
  removeEntry(control(name, ControlKind::Table), index);
}

void clearTable(ControlName name) {
  if (ControlState* state = control(name, ControlKind::Table)) {
    state->rows.clear();
    state->selection = -1;
  }
}

int selectedIndex(ControlName name) {
  const ControlState* state = selectable(name);
  return state ? state->selection : -1;
}

bool selectIndex(ControlName name, int index) {
  ControlState* state = selectable(name);
  // -1 is accepted and clears the selection. Anything below -1, or at or past the entry count, is
  // refused: with 3 entries, 2 is accepted and 3 refused.
  if (!state || index < -1 || index >= static_cast<int>(entryCount(*state))) return false;
  state->selection = index;
  return true;
}

void pressButton(ControlName name) {
  // control() already returned null without a window, so window is set by the time onButtonClick
  // is read.
  if (!control(name, ControlKind::Button) || !window->onButtonClick) return;
  // A copy: the handler may close the window, and with it the window's own copy.
  const ButtonClickHandler onButtonClick = window->onButtonClick;
  onButtonClick(name);
}

// A headless message box does not wait: it is recorded and counts as closed with OK.
void showMessageBox(std::string_view title, std::string_view text) {
  if (!window) return;
  window->messageBoxes.append(title).append("\t").append(text).append("\r\n");
}

std::string takeMessageBoxes() {
  if (!window) return {};
  return std::exchange(window->messageBoxes, std::string());
}

// Headless message boxes never wait, driven or not.
DrivenByCaller::DrivenByCaller() = default;
DrivenByCaller::~DrivenByCaller() = default;

TimerId startTimer(int milliseconds, std::function<void()> tick) {
  // Without a window no timer starts, and the 0 returned never names one.
  if (!window) return 0;
  // Intervals below 1 ms, including zero and negative ones, become 1 ms, so a timer is never due
  // again at the moment it runs.
  const Millis interval = std::max(milliseconds, 1);
  const TimerId id = window->timers.start(std::move(tick));
  // The first run comes one interval after the start.
  window->schedules.emplace(id, TimerSchedule{interval, monotonicNow() + interval});
  return id;
}

void stopTimer(TimerId timer) {
  if (!window) return;
  // Both maps drop the id; an unknown or stale id changes nothing.
  window->timers.stop(timer);
  window->schedules.erase(timer);
}

void dispatchMessagesFor(int milliseconds) {
  // A negative wait counts as zero, and the loop still runs the due timers once before it returns.
  const Millis deadline = monotonicNow() + std::max(milliseconds, 0);
  for (;;) {
    runDueTimers();
    const Millis now = monotonicNow();
    // Checked after the timers run, so a deadline that has already passed still gets one pass of
    // due timers.
    if (now >= deadline) return;
    // Sleeps until the next due tick or the deadline, whichever is earlier. When a tick is already
    // due, the time is in the past, so the sleep returns at once and the next pass runs it.
    sleepUntil(nextTimerDue(deadline));
  }
}

}  // namespace taoke
