// The plug-in's run directory: the directory that holds the plug-in library.
#pragma once

#include <string>
#include <string_view>

namespace taoke {

// The directory in the file system's own encoding (the bytes of its name on POSIX, GBK on
// Windows), without a trailing separator; "" when it cannot be found. A name that GBK cannot hold
// (Korean, emoji, €) still names the directory on POSIX.
std::string runDirectory();

// The file of the given GBK name in the run directory: the directory, "/" and the name, in the
// file system's own encoding.
std::string runDirectoryFile(std::string_view gbkName);

}  // namespace taoke
