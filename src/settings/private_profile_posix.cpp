// The private-profile functions on POSIX: the file is read whole, edited as an IniDocument and
// written back through a temporary file beside it that replaces it in one rename.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "settings/ini_document.h"
#include "settings/private_profile.h"
#include "util/gbk_text.h"

namespace taoke {

namespace {

ProfileWriteError errorOf(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return ProfileWriteError::noPermission;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ProfileWriteError::diskFull;
    default:
      return ProfileWriteError::failed;
  }
}

struct FileContent {
  std::optional<std::string> bytes;  // empty when the file does not exist
  ProfileWriteError error = ProfileWriteError::none;
};

FileContent unreadable(ProfileWriteError error) { return {std::nullopt, error}; }

FileContent readWholeFile(const std::string& fileName) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return {std::string(), ProfileWriteError::none};
    return unreadable(errno == EACCES ? ProfileWriteError::noPermission : ProfileWriteError::fileUnreadable);
  }
  FileContent content = unreadable(ProfileWriteError::fileUnreadable);
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    if (static_cast<std::size_t>(info.st_size) > kMaxProfileFileBytes) {
      content.error = ProfileWriteError::fileTooLarge;
    } else {
      content = {std::string(), ProfileWriteError::none};
      char buffer[16384];
      for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
          content = unreadable(ProfileWriteError::fileUnreadable);
          break;
        }
        if (content.bytes->size() + static_cast<std::size_t>(got) > kMaxProfileFileBytes) {
          content = unreadable(ProfileWriteError::fileTooLarge);  // it grew while being read
          break;
        }
        if (got == 0) break;
        content.bytes->append(buffer, static_cast<std::size_t>(got));
      }
    }
  }
  ::close(fd);
  return content;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put == 0) errno = ENOSPC;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

// The file that a write replaces: the path itself, or, where it is a symbolic link, the file at
// the end of its links (which need not exist yet). Nothing for a loop of links.
std::optional<std::string> fileBehindLinks(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    if (length < 0) return errno == EINVAL || errno == ENOENT ? std::optional(path) : std::nullopt;
    if (static_cast<std::size_t>(length) == sizeof target) return std::nullopt;
    std::string next(target, static_cast<std::size_t>(length));
    // A relative link is relative to the folder that holds the link ("/" is never part of a
    // character in the file system's bytes).
    if (next.front() != '/') {
      const std::size_t slash = path.find_last_of('/');
      if (slash != std::string::npos) next = path.substr(0, slash + 1) + next;
    }
    path = std::move(next);
  }
  errno = ELOOP;
  return std::nullopt;
}

// Writes the bytes to a temporary file in the same directory, flushes them to the disk and
// renames it over the file, so the file is always either the old or the new one, never half.
ProfileWriteError replaceFile(const std::string& fileName, std::string_view bytes) {
  std::string temporary = fileName + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return errorOf(errno);
  struct stat old {};
  const mode_t mode = ::stat(fileName.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  bool done = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && done) {
    done = false;
    error = errno;
  }
  if (done && ::rename(temporary.c_str(), fileName.c_str()) != 0) {
    done = false;
    error = errno;
  }
  if (done) return ProfileWriteError::none;
  ::unlink(temporary.c_str());
  return errorOf(error);
}

// The longest start of the value that fits the buffer with its terminating zero, never ending
// in the first byte of a double-byte character.
std::string cutToBuffer(std::string value) {
  const std::size_t room = kProfileBufferBytes - 1;
  if (value.size() <= room) return value;
  std::size_t end = 0;
  while (end + gbkCharLength(value, end) <= room) end += gbkCharLength(value, end);
  value.resize(end);
  return value;
}

}  // namespace

std::string readProfileString(std::string_view path, std::string_view section, std::string_view key) {
  const FileContent content = readWholeFile(std::string(path));
  if (!content.bytes) return {};
  return cutToBuffer(IniDocument::parse(*content.bytes).value(section, key).value_or(std::string()));
}

ProfileWriteError writeProfileString(std::string_view path, std::string_view section, std::string_view key,
                                     std::string_view value) {
  const std::optional<std::string> fileName = fileBehindLinks(std::string(path));
  if (!fileName) return errorOf(errno);
  const FileContent content = readWholeFile(*fileName);
  if (!content.bytes) return content.error;
  IniDocument document = IniDocument::parse(*content.bytes);
  if (!document.set(section, key, value)) return ProfileWriteError::failed;
  return replaceFile(*fileName, document.serialize());
}

}  // namespace taoke
