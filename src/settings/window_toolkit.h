// The window toolkit that shows the settings window: it creates the controls of
// settings_controls.h with their initial contents, gives access to them by name, shows message
// boxes and runs the window's timers. The headless implementation holds everything in memory; the
// Win32 one draws the window with the system's controls.
//
// Every accessor is harmless without a window or with a name that is not a control of the right
// kind: reads give the empty value (-1 for a selection), writes do nothing.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/settings_controls.h"

namespace taoke {

using TableRow = std::pair<std::string, std::string>;

bool windowExists();
// What the window does when the operator clicks one of its buttons, by the button's name: the
// settings logic that owns the buttons decides.
using ButtonClickHandler = std::function<void(ControlName button)>;
// Creates the window with every control at its initial contents; nothing when it exists.
void createWindow(ButtonClickHandler onButtonClick);
// Destroys the window with its timers.
void destroyWindow();

// Edit box text, label text or button caption.
std::string controlText(ControlName name);
void setControlText(ControlName name, std::string_view text);
// Appends the text at the end of an edit box and brings the end into view. When the box then holds
// more than `limitBytes` bytes, its oldest lines go, whole, until it fits (oldestLinesCovering).
void appendControlText(ControlName name, std::string_view text, std::size_t limitBytes);

bool controlChecked(ControlName name);
void setControlChecked(ControlName name, bool on);

// List box items.
std::vector<std::string> listItems(ControlName name);
// Inserts before item `index`; an index past the end appends.
void insertListItem(ControlName name, std::size_t index, std::string_view text);
void removeListItem(ControlName name, std::size_t index);
void clearList(ControlName name);

// List view rows, two columns.
std::vector<TableRow> tableRows(ControlName name);
void appendTableRow(ControlName name, std::string_view column0, std::string_view column1);
void removeTableRow(ControlName name, std::size_t index);
void clearTable(ControlName name);

// The selected item of a list box or row of a list view, -1 for none.
int selectedIndex(ControlName name);

// A message box with a single OK button; returns when it has been closed.
void showMessageBox(std::string_view title, std::string_view text);

// A timer of the window: `tick` runs every `milliseconds` while the window's messages are
// dispatched, and never inside its own run. Timers end with the window.
using TimerId = int;
TimerId startTimer(int milliseconds, std::function<void()> tick);
void stopTimer(TimerId timer);

// Waits the given time while dispatching the window's messages and timers.
void dispatchMessagesFor(int milliseconds);

}  // namespace taoke
