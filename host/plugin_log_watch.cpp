/*
 * Returns the lines that a text which grows at the end and is cut at the front gained since the
 * previous call, comparing against the previous text kept in seen_.
 */
#include "plugin_log_watch.h"

#include <algorithm>

namespace taoke::host {

std::vector<std::string> PluginLogWatch::newLines(std::string_view now) {
  if (now == seen_) return {};
  std::size_t start = 0;
  if (now.size() >= seen_.size() && now.compare(0, seen_.size(), seen_) == 0) {
    start = seen_.size();
  } else if (!seen_.empty()) {
    // The oldest lines were cut: what was seen ends where its last line first occurs in `now`.
    const std::string_view seen = seen_;
    // Example: seen "a\nb\n" gives lastLineEnd 3, the '\n' before it at 1, and anchor "b\n". In
    // now = "b\nc\n" it is found at 0, so new text starts at 2 and yields "c". An anchor that is
    // not found makes all of now new.
    const std::size_t lastLineEnd = seen.back() == '\n' ? seen.size() - 1 : seen.size();
    const std::size_t lastLineStart = seen.rfind('\n', lastLineEnd == 0 ? 0 : lastLineEnd - 1);
    const std::string_view anchor = seen.substr(lastLineStart == std::string_view::npos ? 0 : lastLineStart + 1);
    const std::size_t found = now.find(anchor);
    start = found == std::string_view::npos ? 0 : found + anchor.size();
  }
  std::vector<std::string> lines;
  std::string_view fresh = now.substr(start);
  while (!fresh.empty()) {
    const std::size_t end = fresh.find('\n');
    std::string_view line = fresh.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    fresh.remove_prefix(end + 1);
  }
  seen_.assign(now);
  return lines;
}

}  // namespace taoke::host
