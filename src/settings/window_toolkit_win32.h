// The system handles of the drawn settings window, for the programs that look at the window itself
// (its tests, the screenshot program).
#pragma once

#include <windows.h>

#include "settings/settings_controls.h"

namespace taoke {

// The top-level window, null while there is none.
HWND settingsFrameWindow();

// The child window of an entry of the control table (settingsControls()); null for a tab page or
// without a window.
HWND settingsControlWindow(const ControlDesc& control);

}  // namespace taoke
