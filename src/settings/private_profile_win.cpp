// The private-profile functions on Windows: the system's own GetPrivateProfileStringA and
// WritePrivateProfileStringA, so the file reads and changes exactly as it does for every other
// Windows program. Paths are GBK texts, which is what the A functions take (the ANSI code page is
// 936). A write edits a copy of the file beside it and moves the copy over the file, so the file is
// always either the old or the new one, never half of one.
#include <windows.h>

#include <algorithm>
#include <string>

#include "settings/ini_document.h"
#include "settings/private_profile.h"
#include "util/gbk_text.h"

namespace taoke {

namespace {

// A configuration file is a few kilobytes; a file beyond this is not read, nor overwritten.
constexpr ULONGLONG kMaxFileBytes = 4 * 1024 * 1024;

// Texts the A functions would cut at a zero byte are not passed on at all.
bool passable(std::string_view text) { return text.find('\0') == std::string_view::npos; }

// The absolute form of the path, so that reads, the temporary copy and the final move all name the
// same file (the system functions alone would take a bare file name from the Windows folder).
std::string fullPath(std::string_view path) {
  char buffer[MAX_PATH];
  const DWORD length = GetFullPathNameA(std::string(path).c_str(), sizeof buffer, buffer, nullptr);
  return length == 0 || length >= sizeof buffer ? std::string() : std::string(buffer, length);
}

enum class FileState { missing, usable, unusable };

// unusable: a directory, a file over the size limit, or a name the system cannot look at.
FileState fileState(const std::string& fileName) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(fileName.c_str(), GetFileExInfoStandard, &data))
    return GetLastError() == ERROR_FILE_NOT_FOUND ? FileState::missing : FileState::unusable;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return FileState::unusable;
  const ULONGLONG size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return size <= kMaxFileBytes ? FileState::usable : FileState::unusable;
}

// The folder part of an absolute path, without the final separator ("\" can be the second byte
// of a GBK character, so the search goes by characters).
std::string folderOf(const std::string& fileName) {
  const int separator = findLastText(fileName, "\\", fileName.size());
  return separator <= 0 ? std::string() : fileName.substr(0, static_cast<std::size_t>(separator - 1));
}

bool flushToDisk(const std::string& fileName) {
  const HANDLE file = CreateFileA(fileName.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool flushed = FlushFileBuffers(file) != 0;
  return CloseHandle(file) != 0 && flushed;
}

void removeFile(const std::string& fileName) {
  SetFileAttributesA(fileName.c_str(), FILE_ATTRIBUTE_NORMAL);  // a copied read-only mark would block it
  DeleteFileA(fileName.c_str());
}

}  // namespace

std::string readProfileString(std::string_view path, std::string_view section, std::string_view key) {
  if (!passable(path) || !passable(section) || !passable(key)) return {};
  const std::string fileName = fullPath(path);
  if (fileName.empty() || fileState(fileName) != FileState::usable) return {};
  std::string value(kProfileBufferBytes, '\0');
  const DWORD length = GetPrivateProfileStringA(std::string(section).c_str(), std::string(key).c_str(), "",
                                                value.data(), static_cast<DWORD>(value.size()), fileName.c_str());
  // Where the buffer ends inside a double-byte character, the function leaves that character out
  // but may count it: the value ends at the terminating zero.
  value.resize(std::min<std::size_t>(length, value.find('\0')));
  return value;
}

// The new content is written into a copy that takes the file's attributes, flushed to the disk,
// and moved over the file in one step; any failure on the way removes the copy and leaves the file.
void writeProfileString(std::string_view path, std::string_view section, std::string_view key,
                        std::string_view value) {
  if (!passable(path) || !passable(section) || !passable(key)) return;
  const std::string fileName = fullPath(path);
  if (fileName.empty()) return;
  const FileState state = fileState(fileName);
  if (state == FileState::unusable) return;
  char temporary[MAX_PATH];
  if (GetTempFileNameA(folderOf(fileName).c_str(), "ini", 0, temporary) == 0) return;
  const bool written =
      (state == FileState::missing || CopyFileA(fileName.c_str(), temporary, FALSE)) &&
      WritePrivateProfileStringA(std::string(section).c_str(), std::string(key).c_str(),
                                 std::string(IniDocument::storableValue(value)).c_str(), temporary) &&
      flushToDisk(temporary);
  if (!written || !MoveFileExA(temporary, fileName.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    removeFile(temporary);
}

}  // namespace taoke
