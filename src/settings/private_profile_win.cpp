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

// Texts the A functions would cut at a zero byte are not passed on at all.
bool passable(std::string_view text) { return text.find('\0') == std::string_view::npos; }

// The absolute form of the path, so that reads, the temporary copy and the final move all name the
// same file (the system functions alone would take a bare file name from the Windows folder).
std::string fullPath(std::string_view path) {
  char buffer[MAX_PATH];
  const DWORD length = GetFullPathNameA(std::string(path).c_str(), sizeof buffer, buffer, nullptr);
  return length == 0 || length >= sizeof buffer ? std::string() : std::string(buffer, length);
}

ProfileWriteError errorOf(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return ProfileWriteError::noPermission;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return ProfileWriteError::fileInUse;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ProfileWriteError::diskFull;
    default:
      return ProfileWriteError::failed;
  }
}

// Whether the file can be read and replaced: none when it is missing or usable.
ProfileWriteError fileState(const std::string& fileName, bool& missing) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  missing = false;
  if (!GetFileAttributesExA(fileName.c_str(), GetFileExInfoStandard, &data)) {
    const DWORD error = GetLastError();
    missing = error == ERROR_FILE_NOT_FOUND;
    return missing ? ProfileWriteError::none : errorOf(error);
  }
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return ProfileWriteError::fileUnreadable;
  const ULONGLONG size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return size <= kMaxProfileFileBytes ? ProfileWriteError::none : ProfileWriteError::fileTooLarge;
}

// The file behind the path: where the path is a symbolic link, the file it leads to, so that the
// copy replaces that file and the link stays. The path itself when the system cannot tell.
std::string fileBehindLinks(const std::string& fileName) {
  const HANDLE file = CreateFileA(fileName.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return fileName;
  char buffer[MAX_PATH + 8];
  const DWORD length = GetFinalPathNameByHandleA(file, buffer, sizeof buffer, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  CloseHandle(file);
  if (length == 0 || length >= sizeof buffer) return fileName;
  std::string target(buffer, length);
  // The answer is in the long form \\?\C:\..., which the A functions and the temporary-name
  // function do not all take; a network path comes as \\?\UNC\server\...
  if (startsWithText(target, "\\\\?\\UNC\\")) return "\\\\" + target.substr(8);
  if (startsWithText(target, "\\\\?\\")) return target.substr(4);
  return target;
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
  bool missing = false;
  if (fileName.empty() || fileState(fileName, missing) != ProfileWriteError::none || missing) return {};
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
ProfileWriteError writeProfileString(std::string_view path, std::string_view section, std::string_view key,
                                     std::string_view value) {
  if (!passable(path) || !passable(section) || !passable(key)) return ProfileWriteError::failed;
  const std::string given = fullPath(path);
  if (given.empty()) return ProfileWriteError::failed;
  const std::string fileName = fileBehindLinks(given);
  bool missing = false;
  if (const ProfileWriteError state = fileState(fileName, missing); state != ProfileWriteError::none) return state;
  char temporary[MAX_PATH];
  if (GetTempFileNameA(folderOf(fileName).c_str(), "ini", 0, temporary) == 0) return errorOf(GetLastError());
  const bool written =
      (missing || CopyFileA(fileName.c_str(), temporary, FALSE)) &&
      WritePrivateProfileStringA(std::string(section).c_str(), std::string(key).c_str(),
                                 std::string(IniDocument::storableValue(value)).c_str(), temporary) &&
      flushToDisk(temporary);
  if (written && MoveFileExA(temporary, fileName.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return ProfileWriteError::none;
  const DWORD error = GetLastError();
  removeFile(temporary);
  // The folder took the temporary file, so a move it refuses is held up by the file itself: marked
  // read-only, or open in a program that does not let it be replaced.
  if (written && error == ERROR_ACCESS_DENIED) {
    const DWORD attributes = GetFileAttributesA(fileName.c_str());
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    return readOnly ? ProfileWriteError::noPermission : ProfileWriteError::fileInUse;
  }
  return errorOf(error);
}

}  // namespace taoke
