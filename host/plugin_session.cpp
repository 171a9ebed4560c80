/*
 * Binds a plug-in library's exports to typed function pointers and calls them in a fixed order.
 * load() first checks the manifest that AppInfo returns, then binds every export the host calls,
 * collecting the absent names into one error. start() runs the start sequence and sets started_.
 * deliver() dispatches an event to one of four exports by its target. stop() runs disable and exit
 * once after a start, and clears started_ so that deliver() ignores later events.
 */
#include "plugin_session.h"

#include <nlohmann/json.hpp>

#include "host_log.h"
#include "message_text.h"
#include "settings/settings_controls.h"

namespace taoke::host {

namespace {

template <class Function>
bool bindExport(const devhost::PluginLibrary& library, const char* name, Function& function, std::string& missing) {
  function = library.function<Function>(name);
  // Example: with Initialize and uiClick absent, missing becomes "Initialize, uiClick".
  if (function == nullptr) missing += missing.empty() ? name : std::string(", ") + name;
  return function != nullptr;
}

}  // namespace

bool PluginSession::load(const std::string& path, std::string& error) {
  if (!library_.load(path, error)) return false;
  const auto appInfo = library_.function<exported::AppInfo>("AppInfo");
  const char* manifestText = appInfo();
  // Parsing with exceptions off turns bad text into a discarded value, which fails is_object()
  // below instead of throwing. A null AppInfo result is parsed as empty text.
  const nlohmann::json manifest = nlohmann::json::parse(hostTextToUtf8(manifestText ? manifestText : ""), nullptr, false);
  // A missing apiver defaults to a null json, which never equals 2018.
  if (!manifest.is_object() || manifest.value("apiver", nlohmann::json()) != 2018 || !manifest.contains("event") ||
      !manifest["event"].is_array()) {
    error = path + ": its manifest is not that of a Tarnel plug-in of apiver 2018";
    return false;
  }
  std::string missing;
  // Each bind runs whether or not the one before it failed, so one error names every absent
  // export.
  bindExport(library_, "Initialize", initialize_, missing);
  bindExport(library_, "_eventStartup", startup_, missing);
  bindExport(library_, "_eventExit", exit_, missing);
  bindExport(library_, "_eventEnable", enable_, missing);
  bindExport(library_, "_eventDisable", disable_, missing);
  bindExport(library_, "_menuA", menuA_, missing);
  bindExport(library_, "_eventGroupMsg", groupMessage_, missing);
  bindExport(library_, "_eventPrivateMsg", privateMessage_, missing);
  bindExport(library_, "_eventPushMsgEvent", pushNotice_, missing);
  bindExport(library_, "_eventRequest_AddGroup", groupRequest_, missing);
  bindExport(library_, "uiIsOpen", ui_.isOpen, missing);
  bindExport(library_, "uiSetText", ui_.setText, missing);
  bindExport(library_, "uiGetText", ui_.getText, missing);
  bindExport(library_, "uiSetCheck", ui_.setCheck, missing);
  bindExport(library_, "uiSelect", ui_.select, missing);
  bindExport(library_, "uiClick", ui_.click, missing);
  bindExport(library_, "uiPump", ui_.pump, missing);
  bindExport(library_, "uiTakeMessageBoxes", ui_.takeMessageBoxes, missing);
  bindExport(library_, "uiClose", ui_.close, missing);
  // The window's description serves the console only; a plug-in without it still runs.
  ui_.describe = library_.function<decltype(ui_.describe)>("uiDescribe");
  if (!missing.empty()) {
    error = path + " lacks exports the host calls: " + missing;
    return false;
  }
  return true;
}

void PluginSession::start(std::int32_t authCode) {
  // The order is fixed. First Initialize with the caller's fresh code, then startup and enable,
  // then the menu export that opens the settings window, then the load button.
  initialize_(authCode, 0);
  startup_();
  enable_();
  menuA_();
  // The button id is copied into a std::string because the export takes a C string. The temporary
  // lives until the call returns.
  ui_.click(std::string(controls::kLoadButton).c_str());
  started_ = true;
}

void PluginSession::deliver(const PluginEvent& event) {
  // Events that arrive before start(), after stop(), or after a fatal report are dropped without a
  // call.
  if (fatal_ || !started_) return;
  switch (event.target) {
    case EventExport::GroupMessage:
      // The zeros fill parameters the host always passes as 0. The text pointers point into event
      // and are valid only for the duration of the call.
      groupMessage_(event.robot, event.type, 0, 0, event.group, event.qq, event.text1.c_str(), event.text2.c_str(),
                    event.text3.c_str(), 0);
      break;
    case EventExport::PrivateMessage:
      privateMessage_(event.robot, event.type, 0, 0, event.group, event.qq, event.text1.c_str(),
                      event.text2.c_str(), event.text3.c_str(), 0);
      break;
    case EventExport::PushNotice:
      pushNotice_(event.robot, event.type, 0, 0, event.group, event.qq, event.number, event.text1.c_str(),
                  event.text2.c_str(), 0);
      break;
    case EventExport::GroupRequest:
      groupRequest_(event.robot, event.type, 0, 0, event.group, event.qq, event.text1.c_str(),
                    event.text2.c_str(), event.text3.c_str());
      break;
  }
}

void PluginSession::stop() {
  // Runs only after a start. Clearing started_ first makes a second stop, or a later deliver, do
  // nothing.
  if (!started_) return;
  started_ = false;
  disable_();
  exit_();
}

}  // namespace taoke::host
