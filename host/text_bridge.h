// Texts between the robot host's UTF-8 (OneBot, the console, the log) and the plug-in's GBK. A
// character GBK cannot hold reaches the plug-in as "&#x" + its code point in hexadecimal + ";" and
// is restored on the way back; an escape of a character GBK holds is the text's own and stays, so
// nothing the plug-in is given comes back changed.
#pragma once

#include <string>
#include <string_view>

namespace taoke::host {

// UTF-8 to GBK, characters GBK lacks as "&#x...;".
std::string utf8ToHostText(std::string_view utf8);
// GBK to UTF-8, every "&#x...;" of a character GBK lacks turned back into that character.
std::string hostTextToUtf8(std::string_view gbk);
// A UTF-8 text with every "&#x...;" of a character GBK lacks turned back into that character.
std::string withCharactersRestored(std::string_view utf8);

}  // namespace taoke::host
