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

// Another program holds the file open without letting it be replaced: the write changes nothing
// and leaves no temporary file behind.
TEST(PrivateProfileWindows, AFileThatCannotBeReplacedKeepsItsContent) {
  const testing::TempDir dir;
  const fs::path path = dir.path() / "p.ini";
  const std::string old = "[s]\r\nk=old\r\n";
  testing::writeFile(path, old);
  const HANDLE holder = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  writeProfileString(path.string(), "s", "k", "new");
  CloseHandle(holder);
  EXPECT_EQ(testing::readFile(path), old);
  EXPECT_EQ(entriesIn(dir.path()), 1);
}

}  // namespace
}  // namespace taoke
