// The file operations of the daily log files, with GBK path texts (turned into the platform's own
// file names at the edge). None of them reports more than whether it worked. One implementation
// per platform.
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
