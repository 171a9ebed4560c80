// Keeping the newest part of a growing text, such as the log, within a size: the oldest lines go,
// whole.
#pragma once

#include <cstddef>
#include <string_view>

namespace taoke {

// The oldest whole lines of a text that cover its first `excessBytes` bytes: the length up to and
// including the first "\r\n" that begins at or after that many bytes; npos when the text has no
// such line end (then all of it has to go).
std::size_t oldestLinesCovering(std::string_view text, std::size_t excessBytes);

}  // namespace taoke
