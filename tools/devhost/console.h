// The development host's operator console: one-line commands that give the host's data, send the
// plug-in events and menu clicks, drive the settings window and wait. Everything the plug-in does
// in answer (host calls, log box lines, message boxes) is printed as it happens, in UTF-8; the
// console's own texts go to the plug-in in GBK.
//
// For a program that drives the console through pipes (exact mode) texts are GBK both ways and
// pass byte for byte: every text the console prints is quoted as a recorded call quotes it (see
// tnoffer_control.h), a command's value comes on a line of its own ("= VALUE" or
// "EXPORT -> RESULT"), the window's results are values instead of errors, log box lines are not
// printed (`get` reads the box), and every command ends with a line "ok" or "error: MESSAGE".
#pragma once

#include <initializer_list>
#include <iosfwd>
#include <string>

#include "plugin_library.h"
#include "settings/settings_controls.h"

namespace taoke::devhost {

class Console {
 public:
  Console(const PluginLibrary& plugin, std::ostream& out, bool exact = false)
      : plugin_(plugin), out_(out), exact_(exact) {}

  // Runs one command line (UTF-8, or GBK in exact mode). False when the command failed; `quit`
  // sets finished().
  bool run(const std::string& line);
  bool finished() const { return finished_; }

  // Prints what the plug-in showed since the last look: new log box text and message boxes. Called
  // after every command and before every host call is printed, so that everything shows in the
  // order the plug-in did it.
  void showWindowOutput();

  static void printHelp(std::ostream& out);
  // Every export with its words, from the export table.
  static void printExports(std::ostream& out);

 private:
  struct Failure {
    std::string message;
  };

  void runCommand(const std::string& command, const std::string& line);
  void pump(long long milliseconds);
  std::string uiText(const std::string& control);
  template <class Function>
  Function ui(const char* name) const;
  // A window call's result: a value in exact mode, else unless it is 0 an error that says why.
  void uiResult(int result, const std::string& command, const std::string& control,
                std::initializer_list<ControlKind> kinds);
  // The control of that name (console text) when it is of one of the kinds (any kind for none) and
  // the window is open; else fails with the command's own message saying which it is not.
  const ControlDesc& requireControl(const std::string& command, const std::string& control,
                                    std::initializer_list<ControlKind> kinds);
  // Console text to the plug-in's GBK, and the plug-in's GBK to printed text.
  std::string toPlugin(const std::string& text) const;
  std::string toPrinted(const std::string& gbk) const;

  const PluginLibrary& plugin_;
  std::ostream& out_;
  const bool exact_;
  std::string shownLog_;
  bool finished_ = false;
};

}  // namespace taoke::devhost
