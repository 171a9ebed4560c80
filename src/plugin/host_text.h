// A text the host hands over (an export's text argument, a host function's text answer): a GBK
// C string that belongs to the host and may be null. The plug-in keeps its own copy at once; null
// is the empty text.
#pragma once

#include <string>

namespace taoke {

inline std::string copyHostText(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace taoke
