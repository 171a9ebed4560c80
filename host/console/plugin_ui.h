// The settings window's exports of the loaded plug-in, as the robot host and its console drive them,
// typed from the export table. Every pointer is called on the plug-in's thread only; texts are GBK
// except `describe`, which is UTF-8 JSON. A returned text stays valid until the next call of any of
// them.
#pragma once

#include "plugin/export_types.h"

namespace taoke::host {

struct PluginUi {
  exported::uiIsOpen isOpen = nullptr;
  exported::uiSetText setText = nullptr;
  exported::uiGetText getText = nullptr;
  exported::uiSetCheck setCheck = nullptr;
  exported::uiSelect select = nullptr;
  exported::uiClick click = nullptr;
  exported::uiPump pump = nullptr;
  exported::uiTakeMessageBoxes takeMessageBoxes = nullptr;
  exported::uiClose close = nullptr;
  exported::uiDescribe describe = nullptr;
};

}  // namespace taoke::host
