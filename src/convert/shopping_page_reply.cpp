/*
 * Answers a shopping-page keyword with a link to a search page for the words, sent either as the
 * page address or, with the short-link switch on, as the short link fetched from the configured
 * prefix and suffix.
 */
#include "convert/keyword_replies.h"

#include "convert/service_urls.h"
#include "settings/working_settings.h"
#include "util/url_encoding.h"
#include "web/fetch_page.h"

namespace taoke {

void shoppingPageReply(const std::string& message, const ReplyChannel& channel) {
  if (!readCheck(controls::kShoppingPageCheck)) return;
  const std::optional<std::string> words = keywordQuery(message, readText(controls::kShoppingPageEdit));
  if (!words) return;
  if (channel.privateChat) appendLog("发现私聊选购消息\r\n");
  const std::string page = shoppingPageUrl(urlEncode(*words, false, true));
  // The page address is percent-encoded once more as a whole (its own escapes included).
  const std::string shortLink =
      fetchPage(readText(controls::kShortLinkPrefixEdit) + urlEncode(page) + readText(controls::kShortLinkSuffixEdit));
  // The short-link request goes out whatever the switch says; the switch only picks which link is
  // sent.
  const std::string link = readCheck(controls::kShortLinkCheck) ? shortLink : page;
  // Private chats get a header without the trailing colon.
  const std::string header = channel.privateChat ? "为您找到\r\n" : "为您找到：\r\n";
  channel.send(header + *words + "的选购页面\r\n" + link + "\r\n" + readText(controls::kCouponFoundReplyEdit));
}

}  // namespace taoke
