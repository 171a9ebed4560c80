// The state file: read back as written, unreadable files told apart, nothing half-written.
#include <gtest/gtest.h>

#include <fstream>

#include "state_file.h"

namespace taoke::host {
namespace {

class StateFile : public testing::Test {
 protected:
  void SetUp() override {
    // The random seed and the test name keep runs and tests out of each other's folders; TearDown
    // removes the folder whole.
    folder_ = std::filesystem::temp_directory_path() / ("taoke-state-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                         testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(StateFile, ReadsBackWhatWasWritten) {
  HostState state;
  state.checkBoxes["选择框_开始转链"] = true;
  state.texts["编辑框_定时1"] = "早安 😀";
  state.scheduleStarted = true;
  state.mirrorConnected = true;
  state.consoleToken = "abc";
  std::string error;
  ASSERT_TRUE(writeHostState(folder_ / "s.json", state, error)) << error;
  HostState read;
  EXPECT_EQ(readHostState(folder_ / "s.json", read, error), StateRead::Loaded);
  EXPECT_EQ(read, state);
  // The side file s.json.new, which the failed-write test shows is used on the way, is gone after
  // a successful write.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "s.json.new"));
}

TEST_F(StateFile, MissingAndUnreadableFilesAreToldApart) {
  HostState read;
  std::string why;
  EXPECT_EQ(readHostState(folder_ / "none.json", read, why), StateRead::Missing);
  // Empty text, truncated JSON, an array instead of an object, a non-bool check box and a
  // non-string text must each read as Unreadable and leave `read` an empty HostState.
  for (const char* content : {"", "{", "[1]", "{\"checkBoxes\":{\"a\":\"yes\"}}", "{\"texts\":{\"a\":1}}"}) {
    std::ofstream(folder_ / "bad.json", std::ios::trunc) << content;
    EXPECT_EQ(readHostState(folder_ / "bad.json", read, why), StateRead::Unreadable) << content;
    EXPECT_EQ(read, HostState{});
  }
}

TEST_F(StateFile, AFailedWriteLeavesTheOldFileAsItWas) {
  HostState state;
  state.consoleToken = "old";
  std::string error;
  ASSERT_TRUE(writeHostState(folder_ / "s.json", state, error));
  // The new file cannot be made: a folder stands where it would go.
  std::filesystem::create_directories(folder_ / "s.json.new");
  state.consoleToken = "new";
  // The write fails because its side file cannot be created, and the old file must still load with
  // "old".
  EXPECT_FALSE(writeHostState(folder_ / "s.json", state, error));
  HostState read;
  ASSERT_EQ(readHostState(folder_ / "s.json", read, error), StateRead::Loaded);
  EXPECT_EQ(read.consoleToken, "old");
}

}  // namespace
}  // namespace taoke::host
