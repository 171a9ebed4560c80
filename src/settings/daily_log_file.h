// The daily log files: with 选择框_日志文件 on, every log text also goes to the file of its day in
// the folder 日志 beside the plug-in, so nothing that the bounded log box lets go is lost. The files
// are GBK with CRLF line ends, one per day, and kept for 30 days. A file that cannot be written
// costs the log nothing but that file's copy.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "util/date_time.h"

namespace taoke {

// The folder 日志 in the run directory, in the file system's own encoding; "" when the run
// directory is unknown.
std::string dailyLogFolder();

// The day's file name, such as 2026-03-05.log.
std::string dailyLogFileName(const LocalDateTime& day);
// The day a file name stands for; nothing for a name of another form.
std::optional<LocalDateTime> dayOfDailyLogFile(std::string_view name);

// Appends the text to today's file; the text that starts a day's file first removes the files of
// 30 days ago and older.
void appendToDailyLog(std::string_view text);

}  // namespace taoke
