/*
 * Gets the working directory by _getcwd into a 4096-byte buffer and adds "/"; "" when the call
 * fails.
 */
#include "working_directory.h"

#include <direct.h>

#include <vector>

namespace taoke::devhost {

std::string workingDirectory() {
  std::vector<char> buffer(4096);
  if (_getcwd(buffer.data(), static_cast<int>(buffer.size())) == nullptr) return "";
  return std::string(buffer.data()) + "/";
}

}  // namespace taoke::devhost
