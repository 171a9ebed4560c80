/*
 * Decides whether a watched message repeats a deal forwarded within the configured minutes, by
 * reducing each message to a key and keeping forwarded keys with their times in a timed memory of
 * at most 4096 entries. The pipeline takes dealOf before conversion, asks isRepeatedDeal before
 * converting, and calls rememberForwardedDeal only after a forward. Each call reads the minutes
 * afresh, so turning the window to 0 stops both lookup and storage.
 */
#include "convert/repeated_deals.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "convert/short_link_matches.h"
#include "convert/taobao_tokens.h"
#include "settings/safeguard_settings.h"
#include "settings/settings_window.h"
#include "settings/working_settings.h"
#include "util/gbk_text.h"
#include "util/timed_memory.h"
#include "web/service_hosts.h"

namespace taoke {

namespace {

constexpr std::size_t kMostDeals = 4096;

// One memory per opening of the window.
TimedMemory& forwardedDeals() {
  static TimedMemory memory(kMostDeals);
  static std::uint64_t opening = 0;
  // Checked on every access, so the clearing after the settings window is opened again happens at
  // the next lookup or store.
  if (opening != windowOpening()) {
    memory.clear();
    opening = windowOpening();
  }
  return memory;
}

std::string withoutBlanks(const std::string& text) {
  std::string bare = text;
  for (const char* blank : {" ", "\t", "\r", "\n", "　"}) bare = replaceAll(bare, blank, "");
  return bare;
}

}  // namespace

std::string dealOf(const std::string& message) {
  std::vector<std::string> found = standingTaobaoTokens(message);
  // The word-character counts match the converters: 7 for Taobao, 6 for JD, 8 for Suning.
  const std::pair<std::string, int> linkForms[] = {{std::string(taobaoShortLinkPrefix), 7},
                                                   {"https://" + std::string(jdShortLinkHost) + "/", 6},
                                                   {std::string(suningShortLinkPrefix), 8}};
  for (const auto& [prefix, wordCharacters] : linkForms) {
    if (!containsText(message, prefix)) continue;
    for (std::string& link : findShortLinks(message, prefix, wordCharacters)) found.push_back(std::move(link));
  }
  // Removing spaces, tabs, line breaks and full-width spaces keeps re-spaced copies of the same
  // text on one key.
  if (found.empty()) return withoutBlanks(message);
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  // The leading "\x1f" sets token-or-link keys apart from plain-text keys. Example: links B, A, A
  // give "\x1fA\nB".
  return "\x1f" + joinText(found, "\n");
}

bool isRepeatedDeal(const std::string& deal) {
  const int minutes = repeatWindowMinutes();
  // Example: 5 minutes is a 300-second window measured against the current wall-clock time; with 0
  // minutes the memory is not touched at all.
  if (minutes == 0 || !forwardedDeals().find(deal, TimedMemory::Seconds{minutes} * 60, std::time(nullptr)))
    return false;
  appendLog("重复消息，" + std::to_string(minutes) + "分钟内已转发过，此消息不转发\r\n");
  return true;
}

void rememberForwardedDeal(const std::string& deal) {
  if (repeatWindowMinutes() > 0) forwardedDeals().store(deal, {}, std::time(nullptr));
}

}  // namespace taoke
