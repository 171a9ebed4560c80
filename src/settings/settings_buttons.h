// The click handlers of the settings window's buttons.
#pragma once

#include <string_view>

#include "settings/settings_controls.h"

namespace taoke {

// Runs the handler of the named button; false without a window or for a name that is no button.
bool clickButton(ControlName button);

// Whether a handler exists for the button.
bool hasButtonHandler(std::string_view button);

}  // namespace taoke
