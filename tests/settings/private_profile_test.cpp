// The private-profile functions on real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "settings/private_profile.h"
#include "support/case_name.h"
#include "test_files.h"

namespace taoke {
namespace {

namespace fs = std::filesystem;

TEST(PrivateProfile, MissingFileReadsEmptyAndAWriteCreatesIt) {
  const testing::TempDir dir;
  const std::string path = (dir.path() / "p.ini").string();
  EXPECT_EQ(readProfileString(path, "s", "k"), "");
  writeProfileString(path, "s", "k", "v");
  EXPECT_EQ(testing::readFile(path), "[s]\r\nk=v\r\n");
}

TEST(PrivateProfile, ChineseFileNameIsTheSystemsNameOfTheCharacters) {
  const testing::TempDir dir;
  const std::string path = testing::fileSystemPathText(dir.path() / u8"淘客配置.ini");
  EXPECT_EQ(writeProfileString(path, "s", "k", "v"), ProfileWriteError::none);
  EXPECT_TRUE(fs::exists(dir.path() / fs::path(u8"淘客配置.ini")));
  EXPECT_EQ(readProfileString(path, "s", "k"), "v");
}

TEST(PrivateProfile, AWriteLeavesNoTemporaryFileBehind) {
  const testing::TempDir dir;
  const std::string path = (dir.path() / "p.ini").string();
  writeProfileString(path, "s", "a", "1");
  writeProfileString(path, "s", "b", "2");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// A file far larger than any configuration is neither read nor replaced by a smaller one.
TEST(PrivateProfile, OversizedFileIsLeftAlone) {
  const testing::TempDir dir;
  const fs::path path = dir.path() / "p.ini";
  const std::string huge = "[s]\r\nk=1\r\n" + std::string(5 * 1024 * 1024, 'x');
  testing::writeFile(path, huge);
  EXPECT_EQ(readProfileString(path.string(), "s", "k"), "");
  EXPECT_EQ(writeProfileString(path.string(), "s", "k", "2"), ProfileWriteError::fileTooLarge);
  EXPECT_EQ(fs::file_size(path), huge.size());
}

TEST(PrivateProfile, DirectoryInPlaceOfTheFileReadsEmptyAndIsNotWritten) {
  const testing::TempDir dir;
  EXPECT_EQ(readProfileString(dir.path().string(), "s", "k"), "");
  EXPECT_EQ(writeProfileString(dir.path().string(), "s", "k", "v"), ProfileWriteError::fileUnreadable);
}

struct LineBreakCase {
  const char* name;
  std::string value;
};

void PrintTo(const LineBreakCase& c, std::ostream* os) { *os << c.name; }

class PrivateProfileLineBreak : public ::testing::TestWithParam<LineBreakCase> {};

// A line break in a value would write further lines, here a section and a key of their own, into
// the file: the value is written up to its first line break.
TEST_P(PrivateProfileLineBreak, ValueIsWrittenUpToTheBreak) {
  const testing::TempDir dir;
  const fs::path path = dir.path() / "p.ini";
  writeProfileString(path.string(), "s", "k", GetParam().value);
  EXPECT_EQ(testing::readFile(path), "[s]\r\nk=one\r\n");
  EXPECT_EQ(readProfileString(path.string(), "x", "y"), "");
}

INSTANTIATE_TEST_SUITE_P(Breaks, PrivateProfileLineBreak,
                         ::testing::Values(LineBreakCase{"CrLf", "one\r\n[x]\r\ny=2"},
                                           LineBreakCase{"Lf", "one\n[x]\ny=2"},
                                           LineBreakCase{"Cr", "one\r[x]\ry=2"}),
                         CaseName());

}  // namespace
}  // namespace taoke
