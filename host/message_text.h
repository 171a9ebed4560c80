// Message texts between OneBot (UTF-8, CQ codes, strings or segment arrays) and the plug-in (GBK,
// the host's message codes). A character GBK cannot hold crosses as "&#x" + hexadecimal code point
// + ";" and is restored on the way back; plain "&" is always "&amp;" in message text, so nothing
// else has that form. The shared escapes ("&amp;", "&#91;", "&#93;", "&#44;") pass as they are.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "text_bridge.h"

namespace taoke::host {

// A OneBot message (a CQ-code string or an array of segments) as the plug-in's text.
std::string onebotMessageToHost(const nlohmann::json& message);
// The plug-in's text as a OneBot CQ-code string.
std::string hostMessageToOnebot(std::string_view gbk);

}  // namespace taoke::host
