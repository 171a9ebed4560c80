/*
 * Turns the control table and the window size into one compact UTF-8 JSON text that needs no open
 * window. Each control becomes an object in table order. Its name, text and parent are converted
 * from GBK, its kind is mapped to a short word, and edit boxes add a multiline flag. ordered_json
 * keeps the keys in insertion order. Only the window's width and height are written, not its
 * screen position.
 */
#include "settings/window_description.h"

#include <nlohmann/json.hpp>

#include "settings/settings_controls.h"
#include "util/charset.h"

namespace taoke {

namespace {

using Json = nlohmann::ordered_json;

const char* kindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Panel:
      return "panel";
    case ControlKind::TabArea:
      return "tabs";
    case ControlKind::TabPage:
      return "page";
    case ControlKind::Label:
      return "label";
    case ControlKind::Edit:
      return "edit";
    case ControlKind::Check:
      return "check";
    case ControlKind::List:
      return "list";
    case ControlKind::Table:
      return "table";
    case ControlKind::Button:
      return "button";
  }
  // This is reached only for a value outside the enumeration.
  return "";
}

// A tab page covers its tab area.
ControlPlace placeOf(const ControlDesc& control) {
  // For example, a tab page inside a tab area placed at {10, 20, 300, 200} is described at {10,
  // 20, 300, 200}. A page whose container is not found gets all zeros.
  if (control.kind != ControlKind::TabPage) return control.place;
  const ControlDesc* tabs = findControl(control.container);
  return tabs ? tabs->place : ControlPlace{};
}

Json controlJson(const ControlDesc& control) {
  const ControlPlace place = placeOf(control);
  Json json{{"name", gbkToUtf8(control.name)},
            {"kind", kindName(control.kind)},
            {"text", gbkToUtf8(control.text)},
            {"x", place.x},
            {"y", place.y},
            {"width", place.width},
            {"height", place.height},
            {"parent", gbkToUtf8(control.container)}};
  // Only edit boxes carry the multiline key; for other kinds it is absent rather than false.
  if (control.kind == ControlKind::Edit) json["multiline"] = isMultilineEdit(control);
  return json;
}

}  // namespace

std::string describeSettingsWindow() {
  const WindowDesc& window = settingsWindowDesc();
  Json controls = Json::array();
  for (const ControlDesc& control : settingsControls()) controls.push_back(controlJson(control));
  const Json description{{"title", gbkToUtf8(window.title)},
                         {"width", window.place.width},
                         {"height", window.place.height},
                         {"controls", std::move(controls)}};
  return description.dump();
}

}  // namespace taoke
