// The log folder on POSIX: paths are the bytes of the file names.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "settings/log_folder.h"

namespace taoke {

bool makeFolder(const std::string& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  // EEXIST covers a folder made elsewhere between the stat and the mkdir.
  return ::mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST;
}

bool appendToFile(const std::string& file, std::string_view bytes) {
  // O_APPEND puts each write at the current end; O_CLOEXEC keeps the descriptor out of programs
  // started with posix_spawn.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t done = ::write(fd, bytes.data() + written, bytes.size() - written);
    // A partial write continues where it stopped; an error or zero bytes ends the loop, so false
    // comes back.
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) break;
    written += static_cast<std::size_t>(done);
  }
  ::close(fd);
  return written == bytes.size();
}

std::vector<std::string> fileNamesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* directory = ::opendir(folder.c_str());
  if (!directory) return names;
  while (const dirent* entry = ::readdir(directory)) {
    // Only DT_REG entries count, so ".", ".." and subfolders are left out.
    if (entry->d_type == DT_REG) names.push_back(entry->d_name);
  }
  ::closedir(directory);
  return names;
}

void removeFile(const std::string& file) { ::unlink(file.c_str()); }

}  // namespace taoke
