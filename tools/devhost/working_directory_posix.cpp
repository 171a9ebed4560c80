/*
 * Gets the working directory by getcwd into 4096 bytes and adds "/"; any failure, including a
 * longer path, gives "".
 */
#include "working_directory.h"

#include <unistd.h>

#include <vector>

namespace taoke::devhost {

std::string workingDirectory() {
  std::vector<char> buffer(4096);
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return "";
  return std::string(buffer.data()) + "/";
}

}  // namespace taoke::devhost
