/*
 * Loads the plug-in with dlopen and finds exports with dlsym; the host library path reaches the
 * plug-in through TNOFFER_LIBRARY, set by setenv.
 */
#include "plugin_library.h"

#include <cstdlib>
#include <dlfcn.h>

namespace taoke::devhost {

bool PluginLibrary::load(const std::string& path, std::string& error) {
  // RTLD_NOW resolves every symbol while loading, so a missing dependency fails here.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    error = dlerror();
    return false;
  }
  if (find("AppInfo") == nullptr || find("Initialize") == nullptr) {
    error = path + " is not a plug-in library: it has no AppInfo or Initialize";
    return false;
  }
  return true;
}

void* PluginLibrary::find(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

// The last argument 0 keeps any value already set; insistOnHostLibrary passes 1 to replace it.
void useHostLibrary(const std::string& path) { setenv("TNOFFER_LIBRARY", path.c_str(), 0); }

void insistOnHostLibrary(const std::string& path) { setenv("TNOFFER_LIBRARY", path.c_str(), 1); }

}  // namespace taoke::devhost
