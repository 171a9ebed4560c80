#include "plugin/plugin_manifest.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "plugin/plugin_export_table.h"

namespace taoke {
namespace {

// An export's object in the manifest's event array or menu array, taken from its role in the
// export table; other roles give nothing.
#define TAOKE_EVENT_OBJECT(name, Result, parameters, arguments, role, ...) TAOKE_EVENT_OBJECT_##role(name, __VA_ARGS__)
#define TAOKE_EVENT_OBJECT_event(name, id, type, title) \
  "{\"id\":" #id ",\"type\":" #type ",\"name\":\"" title "\",\"function\":\"" #name "\",\"priority\":30000}",
#define TAOKE_EVENT_OBJECT_menu(...)
#define TAOKE_EVENT_OBJECT_manifest(...)
#define TAOKE_EVENT_OBJECT_start(...)
#define TAOKE_EVENT_OBJECT_window(...)

#define TAOKE_MENU_OBJECT(name, Result, parameters, arguments, role, ...) TAOKE_MENU_OBJECT_##role(name, __VA_ARGS__)
#define TAOKE_MENU_OBJECT_menu(name, caption) "{\"name\":\"" caption "\",\"function\":\"" #name "\"}",
#define TAOKE_MENU_OBJECT_event(...)
#define TAOKE_MENU_OBJECT_manifest(...)
#define TAOKE_MENU_OBJECT_start(...)
#define TAOKE_MENU_OBJECT_window(...)

constexpr std::string_view kEventObjects[] = {TAOKE_PLUGIN_EXPORTS(TAOKE_EVENT_OBJECT)};
constexpr std::string_view kMenuObjects[] = {TAOKE_PLUGIN_EXPORTS(TAOKE_MENU_OBJECT)};

#undef TAOKE_EVENT_OBJECT
#undef TAOKE_EVENT_OBJECT_event
#undef TAOKE_EVENT_OBJECT_menu
#undef TAOKE_EVENT_OBJECT_manifest
#undef TAOKE_EVENT_OBJECT_start
#undef TAOKE_EVENT_OBJECT_window
#undef TAOKE_MENU_OBJECT
#undef TAOKE_MENU_OBJECT_menu
#undef TAOKE_MENU_OBJECT_event
#undef TAOKE_MENU_OBJECT_manifest
#undef TAOKE_MENU_OBJECT_start
#undef TAOKE_MENU_OBJECT_window

// Members in the host's fixed order. TAOKE_APPID comes from the build, which also names the Windows
// DLL after it.
constexpr std::string_view kHead =
    "{\"ret\":1,\"apiver\":2018,\"appid\":\"" TAOKE_APPID "\",\"name\":\"Tarnel转链应用\","
    "\"version\":\"1.0.0\",\"version_id\":1,\"author\":\"Marven\","
    "\"description\":\"Tarnel样例应用(v2018应用机制)\",\"event\":[";
constexpr std::string_view kBetween = "],\"menu\":[";
constexpr std::string_view kTail = "],\"auth\":[101,102,103,104,105,110,111,112,113,114,115]}";

constexpr std::size_t listLength(std::span<const std::string_view> objects) {
  std::size_t length = objects.empty() ? 0 : objects.size() - 1;  // the commas between them
  for (const std::string_view object : objects) length += object.size();
  return length;
}

constexpr std::size_t kManifestLength = kHead.size() + listLength(kEventObjects) + kBetween.size() +
                                        listLength(kMenuObjects) + kTail.size();

constexpr char* append(char* out, std::string_view piece) {
  for (const char c : piece) *out++ = c;
  return out;
}

constexpr char* appendList(char* out, std::span<const std::string_view> objects) {
  for (std::size_t i = 0; i < objects.size(); ++i) out = append(i == 0 ? out : append(out, ","), objects[i]);
  return out;
}

// Written out at compile time, never built at run time: one constant text for the life of the library.
constexpr std::array<char, kManifestLength + 1> kManifest = [] {
  std::array<char, kManifestLength + 1> text{};
  char* out = append(text.data(), kHead);
  out = appendList(out, kEventObjects);
  out = append(out, kBetween);
  out = appendList(out, kMenuObjects);
  append(out, kTail);
  return text;
}();

}  // namespace

const char* pluginManifest() { return kManifest.data(); }

}  // namespace taoke
