/*
 * Writes timestamped lines to standard output and, once a folder is set, to a file for the current
 * day, all under one mutex held by a function-local static. Each write compares the line's day
 * with the open file's day. A new day, or openLogFolder clearing that day, reopens the file in
 * append mode and prunes daily files older than the kept days.
 */
#include "host_log.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>

#include "util/local_clock.h"

namespace taoke::host {
namespace {

// A file whose day is 14 or more days before today is removed. Days 0 to 13 back are kept, meaning
// today plus 13 earlier days.
constexpr int kKeptDays = 14;
constexpr std::string_view kFilePrefix = "taoke-host-";
constexpr std::string_view kFileSuffix = ".log";

struct LogFiles {
  std::mutex mutex;
  std::filesystem::path folder;
  // Empty after openLogFolder, which makes the next line open the file.
  std::string openDay;  // YYYY-MM-DD of the open file
  std::ofstream file;
};

LogFiles& logFiles() {
  static LogFiles files;
  return files;
}

std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

std::string dayText(const LocalDateTime& time) {
  return std::to_string(time.year) + "-" + twoDigits(time.month) + "-" + twoDigits(time.day);
}

// Days since 1 January 1970 of a civil date, or nothing when `text` is not YYYY-MM-DD.
std::optional<int> dayNumber(std::string_view text) {
  // Impossible dates such as month 13 parse here but fail date.ok() below.
  int year = 0, month = 0, day = 0;
  if (text.size() != 10 || std::sscanf(std::string(text).c_str(), "%4d-%2d-%2d", &year, &month, &day) != 3)
    return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok()) return std::nullopt;
  // sys_days counts days since the epoch, so subtracting two of these gives the age in days.
  return std::chrono::sys_days(date).time_since_epoch().count();
}

// Removes the daily files more than kKeptDays days older than `today`.
void removeOldFiles(const std::filesystem::path& folder, std::string_view today) {
  const std::optional<int> todayNumber = dayNumber(today);
  if (!todayNumber) return;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    // Only names of exactly the daily-file length that start with the prefix are considered, and
    // the ten characters after the prefix must parse as a date.
    if (name.size() != kFilePrefix.size() + 10 + kFileSuffix.size() || name.rfind(kFilePrefix, 0) != 0) continue;
    const std::optional<int> fileDay = dayNumber(std::string_view(name).substr(kFilePrefix.size(), 10));
    // Errors go into error_code and are ignored, so a file that cannot be removed does not stop
    // the loop.
    if (fileDay && *todayNumber - *fileDay >= kKeptDays) std::filesystem::remove(entry.path(), error);
  }
}

void openDailyFile(LogFiles& files, const std::string& day) {
  files.file.close();
  files.openDay = day;
  std::error_code error;
  std::filesystem::create_directories(files.folder, error);
  files.file.open(files.folder / (std::string(kFilePrefix) + day + std::string(kFileSuffix)),
                  std::ios::binary | std::ios::app);
  // Pruning runs only when a file is opened, not on every line.
  removeOldFiles(files.folder, day);
}

}  // namespace

void openLogFolder(const std::filesystem::path& folder) {
  LogFiles& files = logFiles();
  std::lock_guard lock(files.mutex);
  files.folder = folder;
  files.openDay.clear();
}

void logLine(std::string_view text) {
  const LocalDateTime now = currentLocalDateTime();
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  // The milliseconds come from system_clock, separately from the local-time fields above.
  const int millis = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%s %02d:%02d:%02d.%03d ", dayText(now).c_str(), now.hour, now.minute,
                now.second, millis);
  std::string line = stamp;
  line += text;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  line += '\n';

  LogFiles& files = logFiles();
  std::lock_guard lock(files.mutex);
  // Standard output is written under the same lock, so lines from different threads do not
  // interleave.
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
  if (files.folder.empty()) return;
  // If the file fails to open, openDay is set anyway, so no new attempt is made until the day
  // changes or openLogFolder runs again. Standard output still gets every line.
  if (files.openDay != dayText(now)) openDailyFile(files, dayText(now));
  if (files.file) {
    files.file.write(line.data(), static_cast<std::streamsize>(line.size()));
    files.file.flush();
  }
}

}  // namespace taoke::host
