// The settings window's exports of a loaded plug-in, looked up by name.
#pragma once

#include <functional>

#include "host/console/plugin_ui.h"

namespace taoke::testing {

// `find` gives an export's address by name, or null.
host::PluginUi lookUpPluginUi(const std::function<void*(const char*)>& find);

}  // namespace taoke::testing
