// The safeguards of the 增强 page: switches the operator turns on one by one (all off until then,
// so the plug-in works as it always has), read at the moment of use like every working setting, and
// their own section 增强 of the configuration file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace taoke {

// 选择框_只转发转链成功: a message with a token or link that did not convert is not forwarded.
bool strictForwardingOn();
// The minutes of 编辑框_重复消息分钟 while 选择框_重复消息不转发 is on, else 0.
int repeatWindowMinutes();
// The minutes of 编辑框_转链缓存分钟 while 选择框_转链缓存 is on, else 0.
int conversionCacheMinutes();
// 选择框_日志文件: every log line also goes to the day's file in the folder 日志.
bool logFileOn();
// 选择框_镜像自动重连: a broken mirror connection is opened again.
bool mirrorReconnectOn();
// 选择框_失败提醒: a platform failing five times in a row is reported.
bool failureAlertsOn();
// The account in 编辑框_管理员QQ, 0 when the box holds no account number.
std::int64_t administratorAccount();

// A minutes box as a number: whole minutes from 1 to a week; anything else (empty, not a number,
// 0) gives the 10 minutes the box starts with.
int minutesOf(std::string_view text);

// The page's own section of the configuration file: the load button fills the page from it (a file
// without it loads every switch off and the minutes at 10); the save button writes the page to
// it, once the page has left its starting values or the file holds the section.
inline constexpr std::string_view kSafeguardSection = "增强";
void loadSafeguardSettings();
// The keys and values the save button writes into the section; none while the page is at its
// starting values and the file has no such section.
std::vector<std::pair<std::string_view, std::string>> safeguardValuesToSave();

}  // namespace taoke
