// Every control of the settings window, described once (settings_control_rows.h): the headless
// window holds its state from this table, the drawn window lays its controls out from it, and
// every part of the plug-in names a control through its constant here, so a misspelt name does
// not compile.
#pragma once

#include <span>
#include <string_view>

namespace taoke {

enum class ControlKind { Panel, TabArea, TabPage, Label, Edit, Check, List, Table, Button };

// The captions of the list view's two columns: the replaced word and its replacement.
inline constexpr std::string_view kTableColumnCaptions[2] = {"被替换", "替换为"};

// The name of a control of the table. The constants below are the only ones made from a text;
// a name from outside (a ui export's argument) becomes one through the table's entry it names.
class ControlName {
 public:
  constexpr ControlName() = default;
  constexpr explicit ControlName(std::string_view name) : name_(name) {}
  constexpr operator std::string_view() const { return name_; }
  constexpr bool empty() const { return name_.empty(); }

 private:
  std::string_view name_;
};

// Whether the robot host remembers a control's text or check between runs.
enum class HostMemory { NotKept, HostKeeps };

struct ControlPlace {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct ControlDesc {
  // The control's own name; panels and tab pages have names so that controls can say where they
  // sit; labels without a name of their own have an empty one.
  std::string_view name;
  ControlKind kind;
  // Caption, label text, or an edit box's initial text; a tab page's text is its caption on the
  // strip of its tab area, and the pages of a tab area are listed in the order of their captions.
  std::string_view text;
  // The panel, tab area or tab page holding the control; empty for the window itself.
  std::string_view container;
  // Place and size in the window's client area; none for a tab page, which is its tab area's.
  ControlPlace place{};
  HostMemory memory = HostMemory::NotKept;
};

struct WindowDesc {
  std::string_view title;
  // The whole window, frame and title bar included, on the screen.
  ControlPlace place;
};

// One constant per named control. Their texts are the plug-in's GBK bytes in every part of the
// build, also where a file's own literals are UTF-8 (the robot host).
namespace controls {
#define TAOKE_CONTROL(constant, ...) extern const ControlName constant;
#define TAOKE_LABEL(...)
#include "settings/settings_control_rows.h"
#undef TAOKE_CONTROL
#undef TAOKE_LABEL
}  // namespace controls

const WindowDesc& settingsWindowDesc();
std::span<const ControlDesc> settingsControls();

// The control of that name, or null. Unnamed labels are never found.
const ControlDesc* findControl(std::string_view name);

// Whether an edit box holds several lines (wraps them and scrolls): one taller than a line is.
bool isMultilineEdit(const ControlDesc& control);

}  // namespace taoke
