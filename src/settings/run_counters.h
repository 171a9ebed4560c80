// Counters since the plug-in started, shown on the 增强 page and brought up to date at every
// change: messages of watched groups and what became of them, conversions per platform, cache hits.
#pragma once

#include <string>

namespace taoke {

enum class ConversionPlatform { Taobao, Jd, Suning };

enum class MessageFate { Watched, Forwarded, Blocked, HeldBack, Repeat };

void countMessage(MessageFate fate);
void countConversion(ConversionPlatform platform, bool converted);
void countCacheHit();

// The platform's name in the window and the log: 淘宝, 京东, 苏宁.
std::string platformName(ConversionPlatform platform);

// Writes the counters into 标签_消息统计, 标签_转链统计 and 标签_缓存统计; the window's opening
// does this too.
void showRunCounters();

}  // namespace taoke
