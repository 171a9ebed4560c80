// The settings window as data, for windows drawn elsewhere (the robot host's web console): the
// control table as one compact UTF-8 JSON object.
#pragma once

#include <string>

namespace taoke {

// {"title","width","height","controls":[{"name","kind","text","x","y","width","height","parent"}...]}
// in the control table's order; an edit box adds "multiline", a tab page has its tab area's place.
std::string describeSettingsWindow();

}  // namespace taoke
