// The run directory on Windows: the folder of the DLL that holds this code, as the loader knows it.
#include <windows.h>

#include "settings/run_directory.h"
#include "util/gbk_text.h"

namespace taoke {

std::string runDirectory() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCSTR>(&runDirectory), &module))
    return {};
  char buffer[MAX_PATH];
  const DWORD length = GetModuleFileNameA(module, buffer, sizeof buffer);
  if (length == 0 || length >= sizeof buffer) return {};
  // The file name is GBK text; "\" can be the second byte of one of its characters.
  const std::string path(buffer, length);
  const int separator = findLastText(path, "\\", path.size());
  return separator <= 0 ? std::string() : path.substr(0, static_cast<std::size_t>(separator - 1));
}

// The A functions take GBK names as they are.
std::string runDirectoryFile(std::string_view gbkName) { return runDirectory() + "/" + std::string(gbkName); }

}  // namespace taoke
