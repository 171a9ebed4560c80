// Where the development host's own files are: the folder of its program and of a loaded library.
#pragma once

#include <string>

namespace taoke::devhost {

// The folder of the running program, with a trailing separator; "" when unknown.
std::string executableDirectory();

// The folder of the loaded library (or program) that holds `address`, with a trailing separator;
// "" when unknown.
std::string moduleDirectory(const void* address);

}  // namespace taoke::devhost
