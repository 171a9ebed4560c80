// The plug-in library as the development host loads it, each export looked up by name: dlopen on
// Linux, LoadLibraryA on Windows.
#pragma once

#include <string>

namespace taoke::devhost {

class PluginLibrary {
 public:
  // Loads the library; false with `error` set when it cannot be loaded or lacks AppInfo/Initialize.
  bool load(const std::string& path, std::string& error);

  // The export's address, or null when the library does not have it.
  void* find(const char* name) const;

  template <class Function>
  Function function(const char* name) const {
    return reinterpret_cast<Function>(find(name));
  }

 private:
  void* handle_ = nullptr;
};

// Makes the plug-ins loaded from now on use the host library at `path` (TNOFFER_LIBRARY), unless
// the environment already names one.
void useHostLibrary(const std::string& path);

// Makes the plug-ins loaded from now on use the host library at `path`, whatever the environment
// named: a host whose library forwards into its own process works with no other.
void insistOnHostLibrary(const std::string& path);

}  // namespace taoke::devhost
