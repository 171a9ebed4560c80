#include "module_paths.h"

#include <windows.h>

#include "util/gbk_text.h"

namespace taoke::devhost {
namespace {

// The module's file name in the ANSI code page, cut after its last separator.
std::string folderOfModule(HMODULE module) {
  char path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameA(module, path, sizeof path);
  if (length == 0 || length >= sizeof path) return "";
  const std::string file(path, length);
  const int separator = findLastText(file, "\\", file.size());  // "\" can end a GBK character
  return separator <= 0 ? "" : file.substr(0, static_cast<std::size_t>(separator));
}

}  // namespace

std::string executableDirectory() { return folderOfModule(nullptr); }

std::string moduleDirectory(const void* address) {
  HMODULE module = nullptr;
  const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (!GetModuleHandleExA(flags, static_cast<LPCSTR>(address), &module)) return "";
  return folderOfModule(module);
}

}  // namespace taoke::devhost
