// Repeat suppression: with 选择框_重复消息不转发 on, a deal forwarded within the minutes of
// 编辑框_重复消息分钟 is not forwarded or mirrored again, whichever watched group posts it. The
// deals are kept in memory, bounded in number.
#pragma once

#include <string>

namespace taoke {

// The deal of a message as it came: its tokens (with their marks) and short links, sorted and
// without repeats; for a message without any, its text without blanks.
std::string dealOf(const std::string& message);

// True, after logging it, when the switch is on and the deal was forwarded within the minutes.
bool isRepeatedDeal(const std::string& deal);
// Remembers a forwarded deal while the switch is on.
void rememberForwardedDeal(const std::string& deal);

}  // namespace taoke
