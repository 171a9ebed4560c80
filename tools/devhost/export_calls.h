// Every export of the plug-in with its words, from the export table (plugin/plugin_export_table.h),
// so that the console, the tests and anyone else can call any of them with all its words. Kinds: 'L'
// a 64-bit number (two words), 'i' a 32-bit number, 's' a text (null when `isNull`).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plugin_library.h"

namespace taoke::devhost {

struct ExportArgument {
  std::int64_t number = 0;
  std::string text;
  bool isNull = false;
};

using ExportInvoker = std::int64_t (*)(void* address, const std::vector<ExportArgument>& arguments);

struct ExportDescription {
  const char* name;
  std::string kinds;                    // one letter per parameter
  std::vector<std::string> parameters;  // the parameters' names, as in the table
  ExportInvoker invoke;
};

const std::vector<ExportDescription>& pluginExports();
const ExportDescription* findExport(std::string_view name);

// The export's words, each 0 or a null text except those given by name. A name the export does not
// have is a mistake of the caller: std::invalid_argument.
std::vector<ExportArgument> wordsByName(const ExportDescription& description,
                                        std::initializer_list<std::pair<std::string_view, ExportArgument>> given);

// Calls the export with the arguments (already converted to GBK, one per parameter; any other count
// is std::invalid_argument). Gives the export's integer result, or the length of a text result (the
// manifest's for AppInfo); nothing when the library lacks the export.
std::optional<std::int64_t> callExport(const PluginLibrary& plugin, const ExportDescription& description,
                                       const std::vector<ExportArgument>& arguments);

}  // namespace taoke::devhost
