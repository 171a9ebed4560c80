// The voice programs' command lines and window modes on Windows, as the started programs saw them
// (one line each in commands.log: the window mode, a tab, the command line): the program path and
// its arguments with single spaces between them, every file path in double quotes, and a hidden
// window (0) except for the last step of a silk conversion, which is shown normally (1).
#include <gtest/gtest.h>

#include "plugin/host_api.h"
#include "voice_tools.h"

namespace taoke {
namespace {

using VoiceCommandLines = VoiceFilesTest;

TEST_F(VoiceCommandLines, AmrSourceRunsFfmpegHidden) {
  installVoiceTools();
  writeFile("my voice.amr", "#!AMR");
  HostApi::convertVoice("my voice.amr", "mp3", "");
  EXPECT_EQ(readLog("commands.log"), "0\tAssembly\\ffmpeg.exe -i \"my voice.amr\" \"my voice.amr.mp3\"\n");
}

TEST_F(VoiceCommandLines, SilkSourceIsDecodedHiddenAndConvertedInAShownWindow) {
  installVoiceTools();
  writeFile("v.slk", "#!SILK_V3");
  std::filesystem::create_directories("out");
  HostApi::convertVoice("v.slk", "wav", "out\\");
  EXPECT_EQ(readLog("commands.log"),
            "0\tAssembly\\silkdecode.exe \"v.slk\" \"out\\v.slk.pcm\"\n"
            "1\tAssembly\\ffmpeg.exe -f s16le -ar 24000 -ac 1 -i \"out\\v.slk.pcm\" \"out\\v.slk.wav\"\n");
}

TEST_F(VoiceCommandLines, ToSilkRunsBothStepsHidden) {
  installVoiceTools();
  writeFile("a b.mp3", "ID3");
  HostApi::convertToSilk("a b.mp3", "");
  EXPECT_EQ(readLog("commands.log"),
            "0\tAssembly\\ffmpeg.exe -y -i \"a b.mp3\" -f s16le -ar 24000 -ac 1 \"a b.mp3.pcm\"\n"
            "0\tAssembly\\silkencode.exe \"a b.mp3.pcm\" \"a b.mp3.slk\" -tencent\n");
}

// The command line is UTF-16 made from the GBK path, whatever the system's code page.
TEST_F(VoiceCommandLines, GbkPathIsPassedAsItsCharacters) {
  installVoiceTools();
  writeFile("语音.amr", "#!AMR");
  HostApi::convertVoice("语音.amr", "mp3", "");
  EXPECT_EQ(readLog("commands.log"), gbkToUtf8("0\tAssembly\\ffmpeg.exe -i \"语音.amr\" \"语音.amr.mp3\"\n"));
}

}  // namespace
}  // namespace taoke
