// The voice program stand-ins on POSIX: shell scripts.
#include <filesystem>
#include <fstream>

#include "voice_tools.h"

namespace taoke {
namespace {

namespace fs = std::filesystem;

// Appends the script's own file name, then each argument in brackets one a line, to calls.log in
// the folder it runs in.
const char* const kLogArguments = "{ echo \"$(basename \"$0\")\"; for a in \"$@\"; do echo \"[$a]\"; done; } >> calls.log\n";

void writeTool(const std::string& name, const std::string& createOutput) {
  const fs::path path = fs::path("Assembly") / name;
  std::ofstream(path) << "#!/bin/sh\n" << kLogArguments << createOutput;
  fs::permissions(path, fs::perms::owner_all);
}

}  // namespace

void installVoiceTools() {
  fs::create_directories("Assembly");
  // The empty loop leaves last at the final argument, which ": >" creates as an empty file.
  writeTool("ffmpeg", "for last; do :; done; : > \"$last\"\n");
  writeTool("silkdecode", ": > \"$2\"\n");
  writeTool("silkencode", ": > \"$2\"\n");
}

}  // namespace taoke
