// The process's working directory, as the host library reports it to the plug-in.
#pragma once

#include <string>

namespace taoke::devhost {

// The working directory in the file system's own encoding (ANSI code page on Windows), with a
// trailing "/"; "" when unknown.
std::string workingDirectory();

}  // namespace taoke::devhost
