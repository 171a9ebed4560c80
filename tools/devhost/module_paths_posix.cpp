/*
 * Finds a folder by cutting a path after its last '/': the program's from the /proc/self/exe link,
 * a library's from the file name dladdr reports.
 */
#include "module_paths.h"

#include <dlfcn.h>
#include <unistd.h>

namespace taoke::devhost {
namespace {

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

std::string executableDirectory() {
  char path[4096];
  // readlink writes no terminating zero, so the string is built from the returned length; -1 on
  // failure gives "".
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length <= 0 ? "" : folderOf(std::string(path, static_cast<std::size_t>(length)));
}

std::string moduleDirectory(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return "";
  return folderOf(info.dli_fname);
}

}  // namespace taoke::devhost
