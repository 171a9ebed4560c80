// Real files for the settings tests: a temporary directory removed at the end, whole-file reads.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>

#include "settings/private_profile.h"
#include "util/charset.h"

namespace taoke::testing {

class TempDir {
 public:
  TempDir() {
    std::random_device random;
    do {
      path_ = std::filesystem::temp_directory_path() / ("taoke-settings-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The path in the file system's own encoding, as the plug-in names files: the bytes of the names
// on POSIX, GBK text on Windows; and back.
inline std::string fileSystemPathText(const std::filesystem::path& path) {
#ifdef _WIN32
  const std::u8string utf8 = path.u8string();
  return utf8ToGbk(std::string(utf8.begin(), utf8.end()));
#else
  return path.string();
#endif
}

inline std::filesystem::path pathOfFileSystemText(const std::string& text) {
#ifdef _WIN32
  const std::string utf8 = gbkToUtf8(text);
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
  return std::filesystem::path(text);
#endif
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace taoke::testing

namespace taoke {

// Failure messages name the reason.
inline void PrintTo(ProfileWriteError error, std::ostream* out) {
  constexpr const char* kNames[] = {"none", "fileTooLarge", "fileUnreadable", "fileInUse",
                                    "noPermission", "diskFull", "failed"};
  *out << kNames[static_cast<int>(error)];
}

}  // namespace taoke
