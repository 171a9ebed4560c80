#include "plugin_library.h"

#include <cstdlib>
#include <windows.h>

namespace taoke::devhost {

bool PluginLibrary::load(const std::string& path, std::string& error) {
  HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr) {
    error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  handle_ = module;
  if (find("AppInfo") == nullptr || find("Initialize") == nullptr) {
    error = path + " is not a plug-in library: it has no AppInfo or Initialize";
    return false;
  }
  return true;
}

void* PluginLibrary::find(const char* name) const {
  return handle_ ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name)) : nullptr;
}

// _putenv_s changes the C library's copy and the process environment alike, so the plug-in sees
// the name through either.
void useHostLibrary(const std::string& path) {
  const char* configured = std::getenv("TNOFFER_LIBRARY");
  if (configured == nullptr || *configured == '\0') _putenv_s("TNOFFER_LIBRARY", path.c_str());
}

void insistOnHostLibrary(const std::string& path) { _putenv_s("TNOFFER_LIBRARY", path.c_str()); }

}  // namespace taoke::devhost
