// Reading and writing single values of an INI file with the Windows private-profile semantics
// (GetPrivateProfileStringA / WritePrivateProfileStringA). One implementation per platform: the
// Windows one calls those functions, the POSIX one reads and edits the file itself.
//
// Paths are in the file system's own encoding, as its narrow functions take them: the bytes of the
// names on POSIX, the ANSI code page (GBK) on Windows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace taoke {

// Every value is read into a buffer of this many bytes, so it comes back at most one byte shorter.
inline constexpr std::size_t kProfileBufferBytes = 10240;

// A configuration file is a few kilobytes; a file beyond this is not read, nor overwritten.
inline constexpr std::size_t kMaxProfileFileBytes = 4 * 1024 * 1024;

// Why a write did not reach the file.
enum class ProfileWriteError {
  none,
  fileTooLarge,    // the file is over kMaxProfileFileBytes
  fileUnreadable,  // the file (or what stands in its place) cannot be read
  fileInUse,       // another program holds the file
  noPermission,    // the file or its directory may not be written
  diskFull,
  failed,          // any other reason
};

// The value of the key in the section of the file at `path` (GBK text), cut to fit the buffer;
// "" when the file, the section or the key is missing.
std::string readProfileString(std::string_view path, std::string_view section, std::string_view key);

// Writes the key with the value, creating the file and the section when they are missing. The
// file is replaced as a whole, so a failed write leaves the previous file as it was. Where the path
// is a symbolic link, the file it leads to is replaced and the link stays.
ProfileWriteError writeProfileString(std::string_view path, std::string_view section, std::string_view key,
                                     std::string_view value);

}  // namespace taoke
