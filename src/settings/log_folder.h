// The file operations of the daily log files. Paths are in the file system's own encoding, as
// runDirectoryFile gives them (the bytes of the names on POSIX, GBK on Windows). None of them
// reports more than whether it worked. One implementation per platform.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taoke {

// Creates the folder when it is missing; true when it exists as a folder afterwards.
bool makeFolder(const std::string& folder);
// Appends the bytes at the end of the file, creating it when it is missing.
bool appendToFile(const std::string& file, std::string_view bytes);
// The names of the plain files directly in the folder, in no particular order.
std::vector<std::string> fileNamesIn(const std::string& folder);
void removeFile(const std::string& file);

}  // namespace taoke
