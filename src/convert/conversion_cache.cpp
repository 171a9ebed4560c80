/*
 * Keeps successful conversions in a TimedMemory keyed by converter, credentials and the token or
 * link found. Lookups and stores happen only while conversionCacheMinutes is not zero. The memory
 * is one static instance, and it is cleared whenever windowOpening changes, so each opening of the
 * window starts empty.
 */
#include "convert/conversion_cache.h"

#include <ctime>

#include "settings/run_counters.h"
#include "settings/safeguard_settings.h"
#include "settings/settings_window.h"
#include "settings/working_settings.h"
#include "util/timed_memory.h"

namespace taoke {

namespace {

constexpr std::size_t kMostEntries = 4096;
// A converted token or link is short; an answer that made a longer one is not worth keeping.
constexpr std::size_t kLongestKept = 4096;

// One memory per opening of the window.
TimedMemory& conversions() {
  static TimedMemory memory(kMostEntries);
  static std::uint64_t opening = 0;
  if (opening != windowOpening()) {
    memory.clear();
    opening = windowOpening();
  }
  return memory;
}

std::string keyOf(std::string_view converter, std::string_view credentials, std::string_view found) {
  std::string key(converter);
  // The 0x1F separator keeps parts apart: converter "a" with credentials "bc" and converter "ab"
  // with "c" get different keys, unless a part itself contains 0x1F.
  key.append("\x1f").append(credentials).append("\x1f").append(found);
  return key;
}

}  // namespace

std::optional<std::string> cachedConversion(std::string_view converter, std::string_view credentials,
                                            std::string_view found) {
  const int minutes = conversionCacheMinutes();
  // Zero minutes means the cache is off: nothing is looked up, logged or counted.
  if (minutes == 0) return std::nullopt;
  // Example: 10 minutes gives an age limit of 600 seconds, measured against time(nullptr).
  std::optional<std::string> kept = conversions().find(keyOf(converter, credentials, found),
                                                       TimedMemory::Seconds{minutes} * 60, std::time(nullptr));
  if (kept) {
    appendLog("转链缓存命中\r\n");
    countCacheHit();
  }
  return kept;
}

void keepConversion(std::string_view converter, std::string_view credentials, std::string_view found,
                    std::string_view converted) {
  // Empty results and results longer than kLongestKept are never stored.
  if (conversionCacheMinutes() == 0 || converted.empty() || converted.size() > kLongestKept) return;
  conversions().store(keyOf(converter, credentials, found), std::string(converted), std::time(nullptr));
}

}  // namespace taoke
