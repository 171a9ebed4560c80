// The host's own state file (JSON, UTF-8): what the settings window shows that the configuration
// file does not keep, whether the mirror peer was connected and the schedule started, and the
// console's token. Written atomically: a new file beside it, renamed over the old one.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace taoke::host {

struct HostState {
  std::map<std::string, bool> checkBoxes;     // control name (UTF-8) -> on
  std::map<std::string, std::string> texts;   // control name -> text, both UTF-8
  bool mirrorConnected = false;
  bool scheduleStarted = false;
  std::string consoleToken;

  bool operator==(const HostState&) const = default;
};

enum class StateRead { Loaded, Missing, Unreadable };

// Missing and Unreadable leave `state` empty; `why` says what was wrong with an unreadable file.
StateRead readHostState(const std::filesystem::path& file, HostState& state, std::string& why);
bool writeHostState(const std::filesystem::path& file, const HostState& state, std::string& error);

}  // namespace taoke::host
