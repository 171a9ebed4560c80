/*
 * For each group message handed to groupMessagePipeline, a message from a watched group is checked
 * against recently forwarded deals, has its tokens and links converted, and is forwarded to the
 * configured groups. Every message, watched or not, then goes through the keyword replies, which
 * see the message as conversion left it. convertAndForward records the message's fate (watched,
 * repeat, blocked, held back, forwarded) in the run counters. The conversion outcomes feed the
 * per-platform counters and the follow-up, and with strict forwarding on they decide whether the
 * message leaves at all. A deal is remembered only after a forward, so a held-back message does
 * not block a later repeat.
 */
#include "convert/group_message_pipeline.h"

#include <string_view>
#include <vector>

#include "convert/conversion_stage.h"
#include "convert/failure_alerts.h"
#include "convert/keyword_replies.h"
#include "convert/repeated_deals.h"
#include "plugin/host_api.h"
#include "settings/config_file.h"
#include "settings/run_counters.h"
#include "settings/safeguard_settings.h"
#include "settings/settings_window.h"
#include "settings/working_settings.h"
#include "util/gbk_text.h"
#include "web/request_deadline.h"
#include "web/service_hosts.h"

namespace taoke {
namespace {

// One message's conversions together end after this; the requests still to come then fail at once
// and their items stay as each converter leaves a failed one.
constexpr int messageConversionBudgetMs = 120000;

// The group number, as decimal text, must equal a list entry exactly; the watched list is read
// again on every call, so an entry with extra spaces does not match.
bool isWatchedGroup(std::int64_t group) {
  const std::string number = std::to_string(group);
  for (const std::string& item : readList(controls::kWatchedGroupsList)) {
    if (item == number) return true;
  }
  return false;
}

// Runs on the message after conversion, so it sees the replacements rather than the originals; a
// "(" and a ")" anywhere in the text, in either order, are enough.
bool holdsTokenOrLink(const std::string& message) {
  return containsText(message, "￥") || containsText(message, "$") ||
         (containsText(message, "(") && containsText(message, ")")) ||
         containsText(message, taobaoShortLinkPrefix) || containsText(message, jdShortLinkHost) ||
         containsText(message, suningShortLinkPrefix);
}

void forwardToGroups(std::int64_t robot, const std::string& message,
                     const std::vector<std::string>& forwardGroups) {
  // groupNumberOf takes the group number from each entry, each send carries the tail text after a
  // CRLF, and the log line names the whole entry.
  for (const std::string& entry : forwardGroups) {
    hostApi().sendGroupMsg(robot, groupNumberOf(entry),
                           message + "\r\n" + readText(controls::kTailEdit));
    appendLog("发送成功" + entry + "\r\n");
  }
}

// The tokens and links that did not convert, and a message that a converter emptied: with
// 选择框_只转发转链成功 on, such a message leaves neither step.
std::vector<std::string> unconverted(const ConversionOutcomes& outcomes, bool emptied) {
  std::vector<std::string> failed;
  for (const ConversionOutcome& outcome : outcomes)
    if (!outcome.converted) failed.push_back(outcome.found);
  // Example: one failed token "￥abc￥" gives {"￥abc￥"}; no failed outcome but a message that went
  // from text to empty gives the single placeholder entry, so the caller still holds the message
  // back.
  if (emptied && failed.empty()) failed.push_back("消息被清空");
  return failed;
}

// Every outcome, successes included, counts toward its platform's tally and is then passed on with
// the robot to followConversionOutcome.
void followOutcomes(std::int64_t robot, const ConversionOutcomes& outcomes) {
  for (const ConversionOutcome& outcome : outcomes) {
    countConversion(outcome.platform, outcome.converted);
    followConversionOutcome(robot, outcome);
  }
}

void convertAndForward(std::int64_t robot, std::string& message) {
  countMessage(MessageFate::Watched);
  // The forward list and replacement pairs are read before the pause below, so edits made during
  // it apply only from the next message on.
  const std::vector<std::string> forwardGroups =
      splitConfigList(readConfigValue("转发群", "转发群号"));
  const ReplacementPairs pairs{splitConfigList(readConfigValue("替换关键词", "被替换")),
                               splitConfigList(readConfigValue("替换关键词", "替换"))};
  // The window stays responsive, and the operator's changes count from here on.
  pumpWait(100);
  // The deal is taken from the message as it came, before any conversion rewrites it; with the
  // repeat window off it stays empty, which skips both the repeat check and the remembering at the
  // end.
  const std::string deal = repeatWindowMinutes() > 0 ? dealOf(message) : std::string();
  if (!deal.empty() && isRepeatedDeal(deal)) {
    countMessage(MessageFate::Repeat);
    return;
  }
  // Recorded before conversion, so a message that arrived empty is not taken for one a converter
  // emptied.
  const bool hadText = !message.empty();
  // Held for the rest of the function, so the 120-second budget spans every request the conversion
  // stage makes for this message.
  const RequestDeadline conversionBudget(messageConversionBudgetMs);
  ConversionOutcomes outcomes;
  // With the convert switch off the stage does not run, outcomes stay empty and blocked stays
  // false; a true result keeps the message from the token-or-link path below but not from
  // forward-all.
  const bool blocked = readCheck(controls::kConvertCheck) && runConversionStage(message, pairs, outcomes);
  // Followed before the strict check, so even a held-back message has its outcomes counted and
  // passed on.
  followOutcomes(robot, outcomes);
  if (blocked) countMessage(MessageFate::Blocked);
  if (strictForwardingOn()) {
    if (const auto failed = unconverted(outcomes, hadText && message.empty()); !failed.empty()) {
      appendLog("转链未完成，此消息不转发\r\n转链失败：" + joinText(failed, "、") + "\r\n");
      countMessage(MessageFate::HeldBack);
      return;
    }
  }
  bool forwarded = false;
  // Forward-all sends the message whatever it holds; when the token-or-link test below also
  // passes, each group receives it twice.
  if (readCheck(controls::kForwardAllCheck)) {
    forwardToGroups(robot, message, forwardGroups);
    forwarded = true;
  }
  // Only this path mirrors the message.
  if (!blocked && holdsTokenOrLink(message)) {
    mirrorSend(message);
    forwardToGroups(robot, message, forwardGroups);
    forwarded = true;
  }
  // Counted once as forwarded even when both paths sent it, and only then is the deal remembered.
  if (!forwarded) return;
  countMessage(MessageFate::Forwarded);
  if (!deal.empty()) rememberForwardedDeal(deal);
}

void runKeywordReplies(std::int64_t robot, std::int64_t group, const std::string& message) {
  // The replies go back to the group the message came from; false marks the channel as not a
  // private chat, which the reply builders check for their log lines and headers.
  const ReplyChannel channel{false, [robot, group](const std::string& reply) {
                               hostApi().sendGroupMsg(robot, group, reply);
                             }};
  shoppingPageReply(message, channel);
  productSearchReply(message, channel);
  couponTokenReply(message, channel);
}

}  // namespace

int groupMessagePipeline(std::int64_t robot, std::int64_t group, std::string& message) {
  if (isWatchedGroup(group)) convertAndForward(robot, message);
  // Runs for every group on the message as conversion left it, so a message a converter emptied
  // reaches the replies empty.
  runKeywordReplies(robot, group, message);
  return 0;
}

}  // namespace taoke
