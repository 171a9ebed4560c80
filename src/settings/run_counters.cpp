/*
 * Keeps this run's counters in one function-local static and redraws three labels after every
 * increment. Each count function adds one to the slot indexed by its enum value, then calls
 * showRunCounters. That call does nothing while the window does not exist, so counting goes on
 * without a window, and the window's opening shows the totals.
 */
#include "settings/run_counters.h"

#include <array>
#include <cstdint>

#include "settings/window_toolkit.h"

namespace taoke {

namespace {

// The array sizes match the enumerator counts: five MessageFate values and three
// ConversionPlatform values. Adding an enumerator needs a larger array, since each enum value is
// used directly as an index.
struct RunCounters {
  std::array<std::uint64_t, 5> messages{};
  std::array<std::uint64_t, 3> converted{};
  std::array<std::uint64_t, 3> failed{};
  std::uint64_t cacheHits = 0;
};

// Created on first use and kept for the life of the library, so every caller shares the same
// totals.
RunCounters& counters() {
  static RunCounters kept;
  return kept;
}

std::string number(std::uint64_t value) { return std::to_string(value); }

// The platform's name, its converted count and its failed count: with 12 converted and 3 failed on
// Taobao this gives "淘宝 12/3".
std::string platformPair(ConversionPlatform platform) {
  const auto at = static_cast<std::size_t>(platform);
  return platformName(platform) + " " + number(counters().converted[at]) + "/" +
         number(counters().failed[at]);
}

}  // namespace

std::string platformName(ConversionPlatform platform) {
  switch (platform) {
    case ConversionPlatform::Taobao:
      return "淘宝";
    case ConversionPlatform::Jd:
      return "京东";
    case ConversionPlatform::Suning:
      return "苏宁";
  }
  // Reached only for a value outside the three enumerators.
  return {};
}

void countMessage(MessageFate fate) {
  ++counters().messages[static_cast<std::size_t>(fate)];
  showRunCounters();
}

void countConversion(ConversionPlatform platform, bool converted) {
  auto& tally = converted ? counters().converted : counters().failed;
  ++tally[static_cast<std::size_t>(platform)];
  showRunCounters();
}

void countCacheHit() {
  ++counters().cacheHits;
  showRunCounters();
}

void showRunCounters() {
  if (!windowExists()) return;
  const auto& messages = counters().messages;
  const auto fate = [&messages](MessageFate f) { return number(messages[static_cast<std::size_t>(f)]); };
  setControlText(controls::kMessageCountsLabel, "监控 " + fate(MessageFate::Watched) + "  转发 " +
                                      fate(MessageFate::Forwarded) + "  屏蔽 " +
                                      fate(MessageFate::Blocked) + "  未转完 " +
                                      fate(MessageFate::HeldBack) + "  重复 " +
                                      fate(MessageFate::Repeat));
  setControlText(controls::kConversionCountsLabel, "转链成功/失败  " + platformPair(ConversionPlatform::Taobao) + "  " +
                                      platformPair(ConversionPlatform::Jd) + "  " +
                                      platformPair(ConversionPlatform::Suning));
  setControlText(controls::kCacheCountsLabel, "缓存命中 " + number(counters().cacheHits));
}

}  // namespace taoke
