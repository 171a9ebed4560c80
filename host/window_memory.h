// What the host keeps of the settings window between runs, read from and restored into the
// plug-in's window through its ui exports (on the plug-in's thread): the check boxes and edit boxes
// that the control table marks as the host's (the configuration file keeps none of them), whether
// the mirror peer was connected and whether the schedule was started.
#pragma once

#include <string_view>

#include "host/console/plugin_ui.h"
#include "state_file.h"

namespace taoke::host {

// Reads the window into `state` (the mirror's connection is learnt from message boxes instead).
void rememberWindow(const PluginUi& ui, HostState& state);
// After the load button: the texts and check boxes, then the mirror connection and the schedule,
// which take the texts as they now are.
void restoreWindow(const PluginUi& ui, const HostState& state);
// Notes the outcome of a mirror connection among message boxes ("title\ttext\r\n" each, GBK).
void noteMessageBoxes(std::string_view boxes, HostState& state);

}  // namespace taoke::host
