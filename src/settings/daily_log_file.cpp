/*
 * Writes log texts into one file per day, named by its date in the log folder; the append that
 * creates a day's file first sweeps the folder, reads each name back into a day and removes files
 * 30 or more days before today, leaving names of other forms alone.
 */
#include "settings/daily_log_file.h"

#include <cmath>
#include <cstdio>

#include "plugin/local_files.h"
#include "settings/log_folder.h"
#include "settings/run_directory.h"
#include "util/gbk_text.h"
#include "util/local_clock.h"

namespace taoke {

namespace {

constexpr int kDaysKept = 30;

// Midnight gives every time of one day the same number, so differences count calendar days:
// 2026-03-05 minus 2026-02-03 is 30, and that file goes.
long dayNumber(const LocalDateTime& day) {
  LocalDateTime midnight = day;
  midnight.hour = midnight.minute = midnight.second = 0;
  return std::lround(toOleDate(midnight));
}

bool digitsAt(std::string_view text, std::size_t at, std::size_t count, int& value) {
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

void removeOldFiles(const std::string& folder, const LocalDateTime& today) {
  for (const std::string& name : fileNamesIn(folder)) {
    const std::optional<LocalDateTime> day = dayOfDailyLogFile(name);
    if (day && dayNumber(today) - dayNumber(*day) >= kDaysKept) removeFile(folder + "/" + name);
  }
}

// Every line end as CRLF, whatever the text brought.
std::string withCrlf(std::string_view text) {
  // CRLF is folded to LF first so it never becomes CR CR LF: "a\r\nb\nc" ends as "a\r\nb\r\nc".
  return replaceAll(replaceAll(text, "\r\n", "\n"), "\n", "\r\n");
}

}  // namespace

std::string dailyLogFolder() {
  return runDirectory().empty() ? std::string() : runDirectoryFile("日志");
}

std::string dailyLogFileName(const LocalDateTime& day) {
  char name[32];
  std::snprintf(name, sizeof name, "%04d-%02d-%02d.log", day.year, day.month, day.day);
  return name;
}

std::optional<LocalDateTime> dayOfDailyLogFile(std::string_view name) {
  LocalDateTime day;
  // 14 bytes: four year digits, dash, two month digits, dash, two day digits, ".log"; only then do
  // the digit reads stay in range.
  if (name.size() != 14 || name[4] != '-' || name[7] != '-' || name.substr(10) != ".log") return std::nullopt;
  if (!digitsAt(name, 0, 4, day.year) || !digitsAt(name, 5, 2, day.month) || !digitsAt(name, 8, 2, day.day))
    return std::nullopt;
  if (day.month < 1 || day.month > 12 || day.day < 1 || day.day > 31) return std::nullopt;
  return day;
}

void appendToDailyLog(std::string_view text) {
  const std::string folder = dailyLogFolder();
  // No folder means the text skips the file and nothing else.
  if (folder.empty() || !makeFolder(folder)) return;
  const LocalDateTime now = currentLocalDateTime();
  const std::string file = folder + "/" + dailyLogFileName(now);
  // A new day's file: the folder is looked through once a day.
  if (!fileExists(file)) removeOldFiles(folder, now);
  appendToFile(file, withCrlf(text));
}

}  // namespace taoke
