/*
 * Runs one message through the keyword replacements, then the Taobao token, Taobao link, JD link
 * and Suning link converters, in that order. Each converter rewrites the message in place and adds
 * outcomes. Last, the rewritten message is checked for blocked words taken from the configuration
 * file.
 */
#include "convert/conversion_stage.h"

#include <algorithm>

#include "convert/jd_links.h"
#include "convert/suning_links.h"
#include "convert/taobao_links.h"
#include "convert/taobao_tokens.h"
#include "settings/config_file.h"
#include "settings/working_settings.h"
#include "util/gbk_text.h"

namespace taoke {
namespace {

bool containsBlockedWord(const std::string& message) {
  // The blocked-word list is read on every call, not kept between messages.
  for (const std::string& word : splitConfigList(readConfigValue("不转发", "不转发关键词"))) {
    if (word.empty() ? !message.empty() : containsText(message, word, true)) {
      appendLog("发现屏蔽关键词，此消息屏蔽\r\n");
      return true;
    }
  }
  return false;
}

}  // namespace

void applyReplacementPairs(std::string& message, const ReplacementPairs& pairs) {
  // Entries beyond the shorter list are ignored. For example, three replaced words and two
  // replacements apply only the first two pairs.
  const std::size_t count = std::min(pairs.replaced.size(), pairs.replacements.size());
  for (std::size_t i = 0; i < count; ++i) {
    message = replaceAll(message, pairs.replaced[i], pairs.replacements[i]);
  }
}

bool runConversionStage(std::string& message, const ReplacementPairs& pairs, ConversionOutcomes& outcomes) {
  applyReplacementPairs(message, pairs);
  convertTaobaoTokens(message, outcomes);
  convertTaobaoLinks(message, outcomes);
  convertJdLinks(message, outcomes);
  convertSuningLinks(message, outcomes);
  // The check runs on the converted message, so a blocked word brought in by a replacement also
  // blocks it.
  return containsBlockedWord(message);
}

}  // namespace taoke
