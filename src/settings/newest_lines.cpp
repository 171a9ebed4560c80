/*
 * Counts the leading bytes, through a CRLF, that remove at least excessBytes; npos when no line
 * end follows.
 */
#include "settings/newest_lines.h"

#include "util/gbk_text.h"

namespace taoke {

std::size_t oldestLinesCovering(std::string_view text, std::size_t excessBytes) {
  if (excessBytes >= text.size()) return std::string_view::npos;
  const int lineEnd = findText(text, "\r\n", static_cast<int>(excessBytes) + 1);
  return lineEnd < 0 ? std::string_view::npos : static_cast<std::size_t>(lineEnd) + 1;
}

}  // namespace taoke
