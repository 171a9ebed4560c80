// The Windows private-profile functions where the file cannot be replaced.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "settings/private_profile.h"
#include "test_files.h"

namespace taoke {
namespace {

namespace fs = std::filesystem;

std::ptrdiff_t entriesIn(const fs::path& directory) {
  return std::distance(fs::directory_iterator(directory), fs::directory_iterator());
}

// Another program holds the file open without letting it be replaced: the write says so, changes
// nothing and leaves no temporary file behind.
TEST(PrivateProfileWindows, AFileThatCannotBeReplacedKeepsItsContent) {
  const testing::TempDir dir;
  const fs::path path = dir.path() / "p.ini";
  const std::string old = "[s]\r\nk=old\r\n";
  testing::writeFile(path, old);
  const HANDLE holder = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  const ProfileWriteError error = writeProfileString(path.string(), "s", "k", "new");
  CloseHandle(holder);
  EXPECT_EQ(error, ProfileWriteError::fileInUse);
  EXPECT_EQ(testing::readFile(path), old);
  EXPECT_EQ(entriesIn(dir.path()), 1);
}

// A write through a symbolic link replaces the file the link leads to, and the link stays.
TEST(PrivateProfileWindows, AWriteThroughALinkReplacesTheFileBehindIt) {
  const testing::TempDir dir;
  fs::create_directory(dir.path() / "sub");
  const fs::path file = dir.path() / "sub" / "real.ini";
  const fs::path link = dir.path() / "p.ini";
  testing::writeFile(file, "[s]\r\nk=old\r\n");
  std::error_code error;
  fs::create_symlink(file, link, error);
  // Wine makes no symbolic links for Windows programs; its files' Unix links are followed alike.
  if (error) GTEST_SKIP() << "this system makes no symbolic link here: " << error.message();
  EXPECT_EQ(writeProfileString(link.string(), "s", "k", "new"), ProfileWriteError::none);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(testing::readFile(file), "[s]\r\nk=new\r\n");
  EXPECT_EQ(entriesIn(dir.path() / "sub"), 1);
}

}  // namespace
}  // namespace taoke
