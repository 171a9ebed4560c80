// A folder of its own for each voice-file test, made the current folder, and stand-ins for the
// external programs in its folder Assembly: each stand-in appends its name and every argument it
// got (in brackets, one a line, UTF-8) to calls.log and creates the file it would write.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "util/charset.h"

namespace taoke {

// Puts the stand-ins ffmpeg, silkdecode and silkencode into Assembly under the current folder.
// One implementation per platform.
void installVoiceTools();

class VoiceFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    directory_ = std::filesystem::temp_directory_path() /
                 ("taoke_voice_" + std::to_string(std::random_device()()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    std::filesystem::current_path(directory_);
  }

  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
  }

  // The file on disk that the GBK path text names.
  static std::filesystem::path diskName(const std::string& gbkPath) {
    const std::string utf8 = gbkToUtf8(gbkPath);
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
  }

  static void writeFile(const std::string& gbkPath, const std::string& content) {
    std::ofstream(diskName(gbkPath), std::ios::binary) << content;
  }

  static std::string readLog(const char* name) {
    std::ifstream log(name, std::ios::binary);
    std::stringstream text;
    text << log.rdbuf();
    return text.str();
  }

  static std::string calls() { return readLog("calls.log"); }

 private:
  std::filesystem::path previous_;
  std::filesystem::path directory_;
};

}  // namespace taoke
