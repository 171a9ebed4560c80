// The log folder on Windows: the GBK path texts become UTF-16 names for the W functions.
#include <windows.h>

#include <algorithm>

#include "settings/log_folder.h"
#include "util/wide_text_win.h"

namespace taoke {

bool makeFolder(const std::string& folder) {
  const std::wstring name = wideText(folder);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  // An existing path counts only when it is a folder; a plain file of that name gives false.
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // ERROR_ALREADY_EXISTS covers a folder made elsewhere since the attribute check.
  return CreateDirectoryW(name.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool appendToFile(const std::string& file, std::string_view bytes) {
  // FILE_APPEND_DATA alone puts every write at the end, OPEN_ALWAYS creates a missing file, and
  // the share flags let others read and write it meanwhile.
  const HANDLE handle = CreateFileW(wideText(file).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  std::size_t written = 0;
  while (written < bytes.size()) {
    DWORD done = 0;
    // At most 1 MiB (1,048,576 bytes) per call, so the count fits a DWORD even for texts over 4
    // GiB.
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 20));
    if (!WriteFile(handle, bytes.data() + written, wanted, &done, nullptr) || done == 0) break;
    written += done;
  }
  CloseHandle(handle);
  return written == bytes.size();
}

std::vector<std::string> fileNamesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(wideText(folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    // Folders, "." and ".." among them, are skipped; names return to GBK like the paths callers
    // build.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.push_back(gbkFromWide(found.cFileName));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

void removeFile(const std::string& file) { DeleteFileW(wideText(file).c_str()); }

}  // namespace taoke
