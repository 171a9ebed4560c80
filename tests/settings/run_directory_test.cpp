// The run directory of code linked into a test program is the program's own folder: tests/ under
// the build directory, where the tests run.
#include <gtest/gtest.h>

#include <filesystem>

#include "settings/run_directory.h"
#include "test_files.h"

namespace taoke {
namespace {

namespace fs = std::filesystem;

TEST(RunDirectory, IsTheFolderOfTheModuleWithoutATrailingSeparator) {
  const std::string directory = runDirectory();
  ASSERT_FALSE(directory.empty());
  EXPECT_NE(directory.back(), '/');
  EXPECT_NE(directory.back(), '\\');
  EXPECT_TRUE(fs::equivalent(testing::pathOfFileSystemText(directory), fs::current_path() / "tests")) << directory;
}

TEST(RunDirectory, FileNamesAreTheSystemsNamesOfTheirCharacters) {
  EXPECT_EQ(testing::pathOfFileSystemText(runDirectoryFile("淘客配置.ini")),
            testing::pathOfFileSystemText(runDirectory()) / u8"淘客配置.ini");
}

}  // namespace
}  // namespace taoke
