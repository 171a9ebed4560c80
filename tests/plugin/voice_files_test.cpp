/*
 * Tests HostApi's voice conversions against the ffmpeg, silkdecode and silkencode programs that
 * installVoiceTools puts in place. Each program logs its name and then each argument on its own
 * bracketed line, which calls() reads back. A source starting "#!AMR" goes straight through
 * ffmpeg. Any other source, or one that cannot be read, is first decoded by silkdecode into a .pcm
 * file named after the target. The target path is the output folder joined directly to the
 * source's file name, a dot and the extension, and an existing target means no program runs.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "plugin/host_api.h"
#include "plugin/process_runner.h"
#include "support/case_name.h"
#include "util/charset.h"
#include "voice_tools.h"

namespace taoke {
namespace {

namespace fs = std::filesystem;

// A file name that a command line could break apart: spaces, and quotes where the system allows
// them in file names.
#if defined(_WIN32)
const std::string kAwkwardName = "my voice & (1).amr";
#else
// Quotes are allowed in POSIX file names but not on Windows, so the Windows name tests & and
// parentheses instead.
const std::string kAwkwardName = "my \"voice\".amr";
#endif

TEST_F(VoiceFilesTest, AmrSourceGoesThroughFfmpegWithEachPathOneArgument) {
  installVoiceTools();
  writeFile(kAwkwardName, "#!AMR\n...");
  const std::string target = HostApi::convertVoice(kAwkwardName, "mp3", "");
  EXPECT_EQ(target, kAwkwardName + ".mp3");
  // One bracketed line per argument shows that the name, with its spaces and quotes, reached
  // ffmpeg as a single argument.
  EXPECT_EQ(calls(), "ffmpeg\n[-i]\n[" + kAwkwardName + "]\n[" + kAwkwardName + ".mp3]\n");
  EXPECT_TRUE(fs::exists(kAwkwardName + ".mp3"));
}

TEST_F(VoiceFilesTest, OtherSourceIsDecodedAsSilkThenConverted) {
  installVoiceTools();
  // The leading 0x02 byte means the content does not begin with "#!AMR", so the silk path is
  // taken, and the .pcm goes into the output folder.
  writeFile("v.slk", "\x02#!SILK_V3");
  fs::create_directories("out");
  EXPECT_EQ(HostApi::convertVoice("v.slk", "wav", "out/"), "out/v.slk.wav");
  EXPECT_EQ(calls(),
            "silkdecode\n[v.slk]\n[out/v.slk.pcm]\n"
            "ffmpeg\n[-f]\n[s16le]\n[-ar]\n[24000]\n[-ac]\n[1]\n[-i]\n[out/v.slk.pcm]\n[out/v.slk.wav]\n");
}

TEST_F(VoiceFilesTest, UnreadableSourceIsTakenAsSilk) {
  installVoiceTools();
  HostApi::convertVoice("missing.amr", "mp3", "");
  EXPECT_EQ(calls().substr(0, 11), "silkdecode\n");
}

TEST_F(VoiceFilesTest, ExistingTargetIsNotMadeAgain) {
  installVoiceTools();
  writeFile("a.amr", "#!AMR");
  writeFile("a.amr.mp3", "done");
  EXPECT_EQ(HostApi::convertVoice("a.amr", "mp3", ""), "a.amr.mp3");
  // The existing a.amr.mp3 is returned as it is, and no program runs.
  EXPECT_EQ(calls(), "");
}

TEST_F(VoiceFilesTest, ToSilkRunsFfmpegThenTheEncoderOnce) {
  installVoiceTools();
  writeFile("a b.mp3", "ID3");
  EXPECT_EQ(HostApi::convertToSilk("a b.mp3", ""), "a b.mp3.slk");
  EXPECT_EQ(calls(),
            "ffmpeg\n[-y]\n[-i]\n[a b.mp3]\n[-f]\n[s16le]\n[-ar]\n[24000]\n[-ac]\n[1]\n[a b.mp3.pcm]\n"
            "silkencode\n[a b.mp3.pcm]\n[a b.mp3.slk]\n[-tencent]\n");
  // Clearing the log shows that the second call, finding a b.mp3.slk already there, runs nothing.
  fs::remove("calls.log");
  EXPECT_EQ(HostApi::convertToSilk("a b.mp3", ""), "a b.mp3.slk");
  EXPECT_EQ(calls(), "");
}

// Paths are GBK texts in the plug-in and the system's own file names on its disk.
TEST_F(VoiceFilesTest, GbkPathsReachTheProgramsAsTheFilesNames) {
  installVoiceTools();
  const std::string gbkName = "语音.amr";
  writeFile(gbkName, "#!AMR");
  EXPECT_EQ(HostApi::convertVoice(gbkName, "mp3", ""), gbkName + ".mp3");
  // The programs receive the UTF-8 form of the GBK name, which is the file's name on disk.
  EXPECT_EQ(calls(), "ffmpeg\n[-i]\n[" + gbkToUtf8(gbkName) + "]\n[" + gbkToUtf8(gbkName + ".mp3") + "]\n");
}

TEST_F(VoiceFilesTest, MissingProgramsLeaveTheReturnedPathWithoutAFile) {
  writeFile("a.amr", "#!AMR");
  EXPECT_FALSE(HostApi::voiceToolsPresent());
  EXPECT_EQ(HostApi::convertVoice("a.amr", "mp3", ""), "a.amr.mp3");
  EXPECT_FALSE(fs::exists("a.amr.mp3"));
  installVoiceTools();
  EXPECT_TRUE(HostApi::voiceToolsPresent());
  // Removing one program, here silkencode, is enough to make the check false.
  fs::remove(toolPath("Assembly", "silkencode"));
  EXPECT_FALSE(HostApi::voiceToolsPresent());
}

struct TargetCase {
  const char* name;
  std::string source;
  std::string extension;
  std::string folder;
  std::string expected;
};

class VoiceTargetTest : public ::testing::TestWithParam<TargetCase> {};

// The output folder and the file name are joined without a separator.
TEST_P(VoiceTargetTest, NamesTheTarget) {
  const TargetCase& c = GetParam();
  EXPECT_EQ(HostApi::convertVoice(c.source, c.extension, c.folder), c.expected);
}

// "D:\\out" has no trailing separator, so the target becomes "D:\\outa.amr.mp3". With an empty
// folder, the source's own directory is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, VoiceTargetTest,
    ::testing::Values(TargetCase{"noFolder", "C:\\v\\a.amr", "mp3", "", "C:\\v\\a.amr.mp3"},
                      TargetCase{"folderJoinedDirectly", "C:\\v\\a.amr", "mp3", "D:\\out", "D:\\outa.amr.mp3"},
                      TargetCase{"slashPath", "/tmp/none/v/a.amr", "mp3", "/tmp/none/out/", "/tmp/none/out/a.amr.mp3"},
                      TargetCase{"bareName", "a.amr", "wav", "x/", "x/a.amr.wav"}),
    CaseName());

}  // namespace
}  // namespace taoke
