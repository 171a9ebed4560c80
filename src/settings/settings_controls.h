// Every control of the settings window, described once: the headless window holds its state from
// this table and the drawn window lays its controls out from it.
#pragma once

#include <span>
#include <string_view>

namespace taoke {

enum class ControlKind { Panel, TabArea, TabPage, Label, Edit, Check, List, Table, Button };

// The captions of the list view's two columns: the replaced word and its replacement.
inline constexpr std::string_view kTableColumnCaptions[2] = {"被替换", "替换为"};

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
};

struct WindowDesc {
  std::string_view title;
  // The whole window, frame and title bar included, on the screen.
  ControlPlace place;
};

const WindowDesc& settingsWindowDesc();
std::span<const ControlDesc> settingsControls();

// The control of that name, or null. Unnamed labels are never found.
const ControlDesc* findControl(std::string_view name);

// Whether an edit box holds several lines (wraps them and scrolls): one taller than a line is.
bool isMultilineEdit(const ControlDesc& control);

}  // namespace taoke
