// devhost: loads a plug-in library as the robot host does (AppInfo, Initialize with an
// authorisation code), plays the host's part through its recording host library and drives the
// plug-in from a script file or from standard input. See `devhost --help`.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "console.h"
#include "console_streams.h"
#include "module_paths.h"
#include "plugin/export_types.h"
#include "plugin_library.h"
#include "tnoffer_control.h"
#include "util/charset.h"
#include "util/gbk_text.h"

namespace {

using taoke::devhost::Console;

// The file names of the plug-in and of the host library as this build makes them.
const char* const kPluginFile = DEVHOST_PLUGIN_FILE;
const char* const kHostLibraryFile = DEVHOST_HOST_LIBRARY_FILE;
// Only a positional argument ending in this suffix, given before any script, is taken as the
// plug-in path.
const char* const kLibrarySuffix = DEVHOST_LIBRARY_SUFFIX;

// The text ends with "Commands:", and printHelp appends the console's command list, for both
// --help and a bad argument.
void printUsage(std::ostream& out) {
  out << "usage: devhost [--auth CODE] [--exact] [PLUGIN" << kLibrarySuffix << "] [SCRIPT]\n"
      << "\n"
      << "Loads the plug-in (default: " << kPluginFile << " beside devhost), reads its manifest, calls\n"
      << "Initialize with the authorisation code (default 1234) and runs the commands of SCRIPT, or of\n"
      << "standard input when there is no script (with a prompt on a terminal). The plug-in's host\n"
      << "library is " << kHostLibraryFile << " beside devhost; TNOFFER_LIBRARY names another one.\n"
      << "\n"
      << "Printed as it happens, in the order the plug-in does it, in UTF-8:\n"
         "  host> FUNCTION name=value ...   every host function the plug-in calls, with its arguments\n"
         "  log> TEXT                       what the plug-in appends to the log box, line by line\n"
         "  box> [TITLE] TEXT               every message box\n"
         "  EXPORT -> RESULT                what an export returned\n"
         "\n"
         "--exact is for a program that drives devhost through pipes: commands and texts are GBK and\n"
         "pass byte for byte, texts are printed quoted (\\\\ \\\" \\t \\r \\n \\xHH escapes), a host call as\n"
         "\"host> \" and its recorded line (tab-separated), a message box as \"box> \" and its quoted\n"
         "title TAB text, a command's value as \"= VALUE\" or \"EXPORT -> RESULT\", window results as\n"
         "values; log box lines are not printed, and every command ends with \"ok\" or \"error: ...\".\n"
         "\n"
         "Commands:\n";
  Console::printHelp(out);
}

// The size test comes first, so the compare offset never goes below zero: "a.so" with ".so"
// compares from offset 1.
bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The console, once it runs, prints what the window showed before the call, so that log lines and
// message boxes come in order with the host calls.
void showWindowOutputBefore(void* console) {
  // The listener's user data is null until the console exists, so host calls made during AppInfo
  // and Initialize print without window output.
  if (console != nullptr) static_cast<Console*>(console)->showWindowOutput();
}

void printHostCall(const char* line, void* console) {
  showWindowOutputBefore(console);
  // The GBK line becomes UTF-8 and its tabs become spaces, giving the "FUNCTION name=value" form;
  // each line is flushed so it shows as it happens.
  std::cout << "host> " << taoke::replaceAll(taoke::gbkToUtf8(line), "\t", " ") << "\n" << std::flush;
}

void printRecordedCall(const char* line, void* console) {
  showWindowOutputBefore(console);
  // Exact mode prints the recorded line byte for byte, tabs kept, for a program reading the pipe.
  std::cout << "host> " << line << "\n" << std::flush;
}

}  // namespace

int main(int argc, char** argv) {
  taoke::devhost::setUpStandardStreams();
  int authCode = 1234;
  bool exact = false;
  std::string pluginPath;
  std::string scriptPath;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      printUsage(std::cout);
      return 0;
    }
    if (argument == "--auth" && i + 1 < argc) {
      // atoi gives 0 for text that is not a number; a trailing --auth with no value falls through
      // and is taken as the script path.
      authCode = std::atoi(argv[++i]);
    } else if (argument == "--exact") {
      exact = true;
    } else if (pluginPath.empty() && scriptPath.empty() && endsWith(argument, kLibrarySuffix)) {
      pluginPath = argument;
    } else if (scriptPath.empty()) {
      scriptPath = argument;
    } else {
      std::cerr << "devhost: unexpected argument " << argument << "\n";
      printUsage(std::cerr);
      return 2;
    }
  }
  // executableDirectory gives "" when unknown, leaving the bare file name.
  if (pluginPath.empty()) pluginPath = taoke::devhost::executableDirectory() + kPluginFile;

  // The plug-in must reach this very host library, the one whose calls are printed.
  const std::string hostLibrary =
      taoke::devhost::moduleDirectory(reinterpret_cast<const void*>(&tnofferReset)) + kHostLibraryFile;
  // The folder comes from the module holding tnofferReset, so the plug-in is pointed at the same
  // host library whose listener is set here.
  taoke::devhost::useHostLibrary(hostLibrary);
  const TnofferCallListener printCall = exact ? printRecordedCall : printHostCall;
  // Set before loading, so calls the plug-in makes in AppInfo or Initialize are printed too.
  tnofferSetCallListener(printCall, nullptr);

  taoke::devhost::PluginLibrary plugin;
  std::string error;
  if (!plugin.load(pluginPath, error)) {
    std::cerr << "devhost: " << error << "\n";
    return 1;
  }
  // A null manifest is reported as 0 bytes.
  const char* manifest = plugin.function<taoke::exported::AppInfo>("AppInfo")();
  std::cout << "devhost: loaded " << pluginPath << " (manifest of " << (manifest ? std::strlen(manifest) : 0)
            << " bytes; `appinfo` prints it)\n";
  const int initialized = plugin.function<taoke::exported::Initialize>("Initialize")(authCode, 0);
  std::cout << "Initialize(" << authCode << ", 0) -> " << initialized << "\n" << std::flush;

  Console console(plugin, std::cout, exact);
  // Registered again with the console, so each host call first prints the log lines and message
  // boxes shown before it.
  tnofferSetCallListener(printCall, &console);
  std::ifstream script;
  if (!scriptPath.empty()) {
    // Binary, so script bytes arrive unchanged; a CRLF line keeps its CR until the loop strips it.
    script.open(scriptPath, std::ios::binary);
    if (!script) {
      std::cerr << "devhost: cannot read " << scriptPath << "\n";
      return 1;
    }
  }
  std::istream& input = scriptPath.empty() ? std::cin : script;
  // A prompt only when a terminal is read outside exact mode.
  const bool interactive = scriptPath.empty() && !exact && taoke::devhost::inputIsTerminal();
  // Script and piped input are echoed so failures can be matched to lines; exact output carries
  // only the console's own lines.
  const bool echo = !interactive && !exact;
  bool allSucceeded = true;
  std::string line;
  int lineNumber = 0;
  while (!console.finished()) {
    if (interactive) std::cout << "devhost> " << std::flush;
    // The loop ends on quit or at end of input.
    if (!std::getline(input, line)) break;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank and '#' lines are not echoed but still go to run.
    if (echo && !line.empty() && line[0] != '#') std::cout << "> " << line << "\n";
    if (!console.run(line)) {
      allSucceeded = false;
      if (echo) std::cout << "  (" << (scriptPath.empty() ? "input" : scriptPath) << " line " << lineNumber << ")\n";
    }
  }
  // Cleared before the console goes out of scope, so no later host call reaches it.
  tnofferSetCallListener(printCall, nullptr);
  // Exit 1 when any command failed; load errors also give 1 and bad arguments 2.
  return allSucceeded ? 0 : 1;
}
