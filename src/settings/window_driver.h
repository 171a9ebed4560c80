// The operator's own actions on the settings window (select an item, press a button) and the
// message boxes it has shown, for the ui exports that drive the window from outside.
#pragma once

#include <string>
#include <string_view>

#include "settings/settings_controls.h"

namespace taoke {

// Selects an item of a list box or a row of a list view; -1 clears. False without a window, for a
// name that is neither, or for an index past the end.
bool selectIndex(ControlName name, int index);

// Presses a button as the operator does: its click handler has run when this returns. Nothing
// without a window or for a name that is no button.
void pressButton(ControlName name);

// The message boxes shown since the last call, each title "\t" text "\r\n", then forgotten.
std::string takeMessageBoxes();

// While one lives (inside a ui export, which holds the plug-in's turn), a message box that the window
// shows is closed with OK as soon as it appears, also on the window's own thread when that thread
// handles a click for the caller, so a caller that drives the window is never held up waiting for a
// person; the box is still recorded. Outside such a scope a box waits for the operator.
class DrivenByCaller {
 public:
  DrivenByCaller();
  ~DrivenByCaller();
  DrivenByCaller(const DrivenByCaller&) = delete;
  DrivenByCaller& operator=(const DrivenByCaller&) = delete;
};

}  // namespace taoke
