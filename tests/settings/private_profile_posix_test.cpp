// The POSIX private-profile functions where a write fails or meets the file's permissions.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "settings/private_profile.h"
#include "test_files.h"

namespace taoke {
namespace {

namespace fs = std::filesystem;

// A disk that fills up while the new file is written (here: a file-size limit below the new
// file's size) leaves the old file whole and no temporary file behind.
TEST(PrivateProfile, AFailedWriteKeepsTheOldFile) {
  const testing::TempDir dir;
  const fs::path path = dir.path() / "p.ini";
  const std::string old = "[s]\r\nk=old\r\n";
  testing::writeFile(path, old);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 64;
  ::setrlimit(RLIMIT_FSIZE, &small);
  writeProfileString(path.string(), "s", "k", std::string(200, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(testing::readFile(path), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(PrivateProfile, WriteKeepsTheFilesPermissions) {
  const testing::TempDir dir;
  const fs::path path = dir.path() / "p.ini";
  testing::writeFile(path, "[s]\r\n");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  writeProfileString(path.string(), "s", "k", "v");
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
}  // namespace taoke
