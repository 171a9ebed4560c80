// The voice program stand-ins on Windows: copies of voice_tool_stub.exe, which takes its part from
// its own file name.
#include <filesystem>

#include "plugin/process_runner.h"
#include "voice_tools.h"

namespace taoke {

void installVoiceTools() {
  std::filesystem::create_directories("Assembly");
  for (const char* name : {"ffmpeg", "silkdecode", "silkencode"})
    std::filesystem::copy_file(TAOKE_VOICE_TOOL_STUB, toolPath("Assembly", name));
}

}  // namespace taoke
