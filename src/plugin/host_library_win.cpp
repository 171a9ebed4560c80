// The host library on Windows: TNOffer.dll through LoadLibraryA, each function through
// GetProcAddress. Paths are GBK texts, the ANSI code page's own.
#include "plugin/host_library.h"

#include <windows.h>

#include <cstdlib>
#include <string>

#include "plugin/fatal_error.h"
#include "util/gbk_text.h"

namespace taoke {
namespace {

const char* const kHostLibraryName = "TNOffer.dll";

// The folder of the DLL that holds this code, with a trailing "\"; "" when unknown.
std::string pluginDirectory() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCSTR>(&findHostFunction), &module))
    return "";
  char buffer[MAX_PATH];
  const DWORD length = GetModuleFileNameA(module, buffer, sizeof buffer);
  if (length == 0 || length >= sizeof buffer) return "";
  const std::string path(buffer, length);
  const int separator = findLastText(path, "\\", path.size());  // "\" can end a GBK character
  return separator <= 0 ? "" : path.substr(0, static_cast<std::size_t>(separator));
}

// TNOFFER_LIBRARY names the library when set; otherwise the plug-in's own folder is tried, then
// the system's search order for DLLs (the host program's folder first).
HMODULE openHostLibrary() {
  if (const char* configured = std::getenv("TNOFFER_LIBRARY"); configured != nullptr && *configured != '\0') {
    return LoadLibraryA(configured);
  }
  const std::string beside = pluginDirectory();
  if (!beside.empty()) {
    if (HMODULE library = LoadLibraryA((beside + kHostLibraryName).c_str())) return library;
  }
  return LoadLibraryA(kHostLibraryName);
}

HMODULE hostLibrary() {
  static HMODULE library = nullptr;
  if (library == nullptr) library = openHostLibrary();
  if (library == nullptr) throw FatalError(kErrorHostLibraryMissing, std::string("找不到宿主函数库 ") + kHostLibraryName);
  return library;
}

}  // namespace

void* findHostFunction(const char* name) {
  void* function = reinterpret_cast<void*>(GetProcAddress(hostLibrary(), name));
  if (function == nullptr) throw FatalError(kErrorHostFunctionMissing, std::string("宿主函数库中没有函数 ") + name);
  return function;
}

}  // namespace taoke
