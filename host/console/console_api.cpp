/*
 * Runs the console's API calls against the plug-in. An action is looked up in a fixed table, its
 * JSON body checked, and the control's kind checked against the description WindowState holds. The
 * action then runs on the plug-in's thread through the backend. Every task sent to that thread
 * ends with recordWork, so WindowState's version afterwards covers the outcome.
 */
#include "host/console/console_api.h"

#include <cstdint>
#include <initializer_list>

#include "host/text_bridge.h"

namespace taoke::host {

namespace {

using Json = nlohmann::ordered_json;

ApiAnswer error(unsigned status, const std::string& text) { return {status, Json{{"error", text}}}; }

// One action of the operator: the kinds of control it applies to, the field it needs beside
// "control", and the ui export that does it (0 done, -1 refused).
struct Action {
  std::string_view name;
  std::initializer_list<std::string_view> kinds;
  std::string_view field;
  // Null for click, which needs no field; otherwise it sees the value act read, which is null JSON
  // when the field is absent.
  bool (*fieldIsValid)(const Json&);
  std::int32_t (*run)(const PluginUi&, const char* control, const Json& field);
};

const Action kActions[] = {
    {"set-text",
     {"edit"},
     "text",
     [](const Json& v) { return v.is_string(); },
     [](const PluginUi& ui, const char* control, const Json& text) {
       const std::string gbk = utf8ToHostText(text.get<std::string>());
       return ui.setText ? ui.setText(control, gbk.c_str()) : -1;
     }},
    {"set-check",
     {"check"},
     "on",
     [](const Json& v) { return v.is_boolean(); },
     [](const PluginUi& ui, const char* control, const Json& on) {
       return ui.setCheck ? ui.setCheck(control, on.get<bool>() ? 1 : 0) : -1;
     }},
    {"select",
     {"list", "table"},
     "index",
     [](const Json& v) {
       // Only -1 up to INT32_MAX passes, so the later get<std::int32_t> cannot overflow: 5 passes,
       // while -2 or 2.5 are refused.
       return v.is_number_integer() && v.get<std::int64_t>() >= -1 && v.get<std::int64_t>() <= INT32_MAX;
     },
     [](const PluginUi& ui, const char* control, const Json& index) {
       return ui.select ? ui.select(control, index.get<std::int32_t>()) : -1;
     }},
    {"click",
     {"button"},
     "",
     nullptr,
     [](const PluginUi& ui, const char* control, const Json&) { return ui.click ? ui.click(control) : -1; }},
};

// A linear search over the table; any other name gives null, which act answers with 404 and
// isAction reports as false.
const Action* findAction(std::string_view name) {
  for (const Action& action : kActions)
    if (action.name == name) return &action;
  return nullptr;
}

}  // namespace

ConsoleApi::ConsoleApi(ConsoleBackend& backend, WindowState& state, std::function<void(const PluginUi&)> recordWork)
    : backend_(backend), state_(state), recordWork_(std::move(recordWork)) {}

bool ConsoleApi::isAction(std::string_view action) { return findAction(action) != nullptr; }

// Records the window first, so the answer shows the controls as they are now rather than after the
// last event.
ApiAnswer ConsoleApi::window() {
  if (!backend_.runOnPluginThread([&](const PluginUi& ui) { recordWork_(ui); }))
    return error(503, "the host is stopping");
  return {200, state_.window()};
}

ApiAnswer ConsoleApi::act(std::string_view actionName, std::string_view body) {
  const Action* action = findAction(actionName);
  if (!action) return error(404, "no such action");
  // Parses without exceptions: malformed JSON gives a discarded value, which is not an object and
  // so gets 400.
  const Json request = Json::parse(body, nullptr, false);
  if (!request.is_object() || !request.contains("control") || !request["control"].is_string())
    return error(400, "the body must be a JSON object with \"control\"");
  const std::string control = request["control"];
  const Json field = action->field.empty() ? Json() : request.value(std::string(action->field), Json());
  if (action->fieldIsValid && !action->fieldIsValid(field))
    return error(400, "\"" + std::string(action->field) + "\" is missing or of the wrong type");
  std::string kind = state_.kindOf(control);
  // Nothing read of the window yet: its description comes with the first look.
  if (kind.empty() && state_.version() == 0 && !backend_.runOnPluginThread(recordWork_))
    return error(503, "the host is stopping");
  // Looked up again after that first recording; still empty means no such control, such as a
  // mistyped name.
  if (kind.empty()) kind = state_.kindOf(control);
  if (kind.empty()) return error(404, "unknown control: " + control);
  bool applies = false;
  // Applies when the kind matches any of the action's kinds: select works on a "list" or a
  // "table".
  for (const std::string_view allowed : action->kinds) applies = applies || kind == allowed;
  if (!applies) return error(400, control + " is a " + kind + ", not for " + std::string(actionName));

  const std::string gbkControl = utf8ToHostText(control);
  std::int32_t result = -1;
  // Recording in the same task, right after the action, puts its outcome into state_ before the
  // version below is read.
  const bool ran = backend_.runOnPluginThread([&](const PluginUi& ui) {
    result = action->run(ui, gbkControl.c_str(), field);
    recordWork_(ui);
  });
  if (!ran) return error(503, "the host is stopping");
  // Any nonzero result, including -1 for a missing export, becomes 409.
  if (result != 0) return error(409, "the settings window is not open");
  // The version that holds the action's outcome: a console ignores older news of the control.
  return {200, Json{{"ok", true}, {"version", state_.version()}}};
}

ApiAnswer ConsoleApi::status() {
  Json status = backend_.status();
  return {200, status.is_object() ? status : Json::object()};
}

}  // namespace taoke::host
