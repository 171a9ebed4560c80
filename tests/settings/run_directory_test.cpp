// The run directory of code linked into a test program is the program's own folder: tests/ under
// the build directory, where the tests run.
#include <gtest/gtest.h>

#include <filesystem>

#include "settings/run_directory.h"
#include "util/charset.h"

namespace taoke {
namespace {

namespace fs = std::filesystem;

TEST(RunDirectory, IsTheFolderOfTheModuleWithoutATrailingSeparator) {
  const std::string directory = runDirectory();
  ASSERT_FALSE(directory.empty());
  EXPECT_NE(directory.back(), '/');
  EXPECT_NE(directory.back(), '\\');
  const std::string utf8 = gbkToUtf8(directory);
  EXPECT_TRUE(fs::equivalent(fs::path(std::u8string(utf8.begin(), utf8.end())), fs::current_path() / "tests"))
      << utf8;
}

}  // namespace
}  // namespace taoke
