// A host program that loads the plug-in, initialises it, unloads it or not, and then ends the way
// a host ends on an exception nobody catches: the process's own terminate handler must run.
// Usage: terminating_host PLUGIN.so HOST_LIBRARY.so keep|unload
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <stdexcept>

#include "plugin/export_abi.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s PLUGIN.so HOST_LIBRARY.so keep|unload\n", argv[0]);
    return 2;
  }
  setenv("TNOFFER_LIBRARY", argv[2], 1);
  void* plugin = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (plugin == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
    return 2;
  }
  using Initialize = std::int32_t(TAOKE_CALL*)(std::int32_t, std::int32_t);
  const auto initialize = reinterpret_cast<Initialize>(dlsym(plugin, "Initialize"));
  if (initialize == nullptr || initialize(1234, 0) != 0) return 2;
  if (std::strcmp(argv[3], "unload") == 0 && dlclose(plugin) != 0) return 2;
  throw std::runtime_error("the host's own failure");
}
