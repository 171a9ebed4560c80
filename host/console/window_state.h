// What the console knows of the settings window: its description, each control's last value and
// the message boxes shown, numbered by a version that grows with every change. The plug-in's
// thread records; the console's threads read. Thread-safe.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/console/plugin_ui.h"

namespace taoke::host {

class WindowState {
 public:
  // Reads the description (once) and every control's value, and takes the message boxes; call on
  // the plug-in's thread. True when anything changed.
  bool record(const PluginUi& ui);

  std::uint64_t version() const;

  // The description with each control's "value", and "version".
  nlohmann::ordered_json window() const;

  // {"version","controls":[{"name","value"}...],"messageBoxes":[{"title","text"}...]}: what changed
  // after version `since`; for a `since` the console never gave out, every value.
  nlohmann::ordered_json changesSince(std::uint64_t since) const;

  // The kinds of the described controls by name, to tell an unknown control from a refused one.
  std::string kindOf(const std::string& name) const;

 private:
  struct ControlValue {
    std::string kind;
    std::string gbkName;
    std::string shown;  // as uiGetText gave it, GBK
    nlohmann::ordered_json value;
    std::uint64_t changed = 0;
  };
  struct MessageBox {
    std::uint64_t version;
    std::string title;
    std::string text;
  };

  void readDescription(const PluginUi& ui);

  mutable std::mutex mutex_;
  std::uint64_t version_ = 0;
  nlohmann::ordered_json description_;
  std::vector<std::string> valueNames_;  // the controls that have a value, in the window's order
  std::map<std::string, ControlValue> values_;
  std::deque<MessageBox> messageBoxes_;
};

// A control's value as the console shows it, from the text that uiGetText gives (GBK).
nlohmann::ordered_json controlValue(const std::string& kind, const std::string& shown);

}  // namespace taoke::host
