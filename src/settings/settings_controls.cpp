/*
 * Builds the settings window's control table at compile time by including the same row file twice
 * under different macro definitions. The first pass defines one ControlName constant per named
 * control. The second turns every row, labels included, into a ControlDesc in kControls, in row
 * order. Lookups scan that array from the start, so the first row carrying a name is the one
 * found.
 */
#include "settings/settings_controls.h"

#include <array>

namespace taoke {

namespace controls {
// Labels get no constant, because TAOKE_LABEL expands to nothing here.
#define TAOKE_CONTROL(constant, name, ...) constexpr ControlName constant{name};
#define TAOKE_LABEL(...)
#include "settings/settings_control_rows.h"
#undef TAOKE_CONTROL
#undef TAOKE_LABEL
}  // namespace controls

namespace {

using enum ControlKind;
using enum HostMemory;
using namespace controls;

// An edit box taller than this holds several lines.
constexpr int kOneLineEditHeight = 24;

constexpr WindowDesc kWindow{"Velkora", {50, 50, 848, 489}};

// The table's words for where a control sits.
constexpr ControlName kInWindow{};
constexpr ControlPlace onTabArea{};
constexpr ControlPlace at(int x, int y, int width, int height) { return {x, y, width, height}; }

// A label row gets an empty name and the default NotKept memory, so findControl can never return
// it.
constexpr std::array kControls = std::to_array<ControlDesc>({
#define TAOKE_CONTROL(constant, name, kind, text, container, place, kept) \
  {constant, kind, text, container, place, kept},
#define TAOKE_LABEL(text, container, place) {"", Label, text, container, place},
#include "settings/settings_control_rows.h"
#undef TAOKE_CONTROL
#undef TAOKE_LABEL
});

}  // namespace

const WindowDesc& settingsWindowDesc() { return kWindow; }

std::span<const ControlDesc> settingsControls() { return kControls; }

const ControlDesc* findControl(std::string_view name) {
  // Without this check an empty name would match the first unnamed label in the table.
  if (name.empty()) return nullptr;
  for (const ControlDesc& control : kControls)
    if (control.name == name) return &control;
  return nullptr;
}

bool isMultilineEdit(const ControlDesc& control) {
  // With the limit of 24, an edit box 24 high holds one line, and one 25 high or more counts as
  // multiline.
  return control.kind == Edit && control.place.height > kOneLineEditHeight;
}

}  // namespace taoke
