// Texts between the console (UTF-8 on the wire) and the plug-in (GBK). A character that GBK cannot
// hold reaches the plug-in as "&#x" + its code point in hexadecimal + ";" and is restored on the way
// back, so nothing the operator typed is lost.
#pragma once

#include <string>
#include <string_view>

namespace taoke::host {

// Valid UTF-8 as GBK, characters GBK lacks written as &#xHEX;.
std::string consoleToPluginText(std::string_view utf8);

// GBK as UTF-8, every &#xHEX; of a character GBK lacks turned back into that character.
std::string pluginToConsoleText(std::string_view gbk);

}  // namespace taoke::host
