/*
 * Fills a PluginUi by asking `find` for each window export by name and casting the address to that
 * member's pointer type; a name `find` cannot resolve leaves its member null, as the pump step
 * checks.
 */
#include "plugin_ui_lookup.h"

namespace taoke::testing {

namespace {

template <class Function>
void lookUp(Function& pointer, const std::function<void*(const char*)>& find, const char* name) {
  // The template takes its type from the member, so one helper serves every signature.
  pointer = reinterpret_cast<Function>(find(name));
}

}  // namespace

host::PluginUi lookUpPluginUi(const std::function<void*(const char*)>& find) {
  host::PluginUi ui;
  lookUp(ui.isOpen, find, "uiIsOpen");
  lookUp(ui.setText, find, "uiSetText");
  lookUp(ui.getText, find, "uiGetText");
  lookUp(ui.setCheck, find, "uiSetCheck");
  lookUp(ui.select, find, "uiSelect");
  lookUp(ui.click, find, "uiClick");
  lookUp(ui.pump, find, "uiPump");
  lookUp(ui.takeMessageBoxes, find, "uiTakeMessageBoxes");
  lookUp(ui.close, find, "uiClose");
  lookUp(ui.describe, find, "uiDescribe");
  return ui;
}

}  // namespace taoke::testing
