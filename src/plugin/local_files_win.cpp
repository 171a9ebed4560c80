// Local files on Windows: the GBK path texts become UTF-16 names for the W functions here, so a
// file name means the same whatever the system's ANSI code page is.
#include "plugin/local_files.h"

#include <windows.h>

#include <algorithm>

#include "util/wide_text_win.h"

namespace taoke {

// The program runner turns the whole command line into UTF-16 itself.
std::string platformPath(const std::string& path) { return path; }

bool fileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(wideText(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

Bytes readFileStart(const std::string& path, std::size_t count) {
  const HANDLE file = CreateFileW(wideText(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  Bytes bytes(count);
  std::size_t filled = 0;
  while (filled < count) {
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(count - filled, 1u << 20));
    if (!ReadFile(file, bytes.data() + filled, wanted, &got, nullptr) || got == 0) break;
    filled += got;
  }
  CloseHandle(file);
  bytes.resize(filled);
  return bytes;
}

}  // namespace taoke
