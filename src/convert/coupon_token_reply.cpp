/*
 * Answers a coupon search message when the private coupon check box is on and the message matches
 * its keyword. It takes the share token from between two marker phrases, fetches the token's
 * conversion, then fetches a short link for the coupon URL. It picks the reply layout by whether
 * the answer has a coupon id. Every value is cut from the raw answer text by markers, not parsed
 * as JSON.
 */
#include "convert/keyword_replies.h"

#include "convert/coupon_layouts.h"
#include "convert/service_urls.h"
#include "convert/token_marks.h"
#include "settings/working_settings.h"
#include "util/unescape.h"
#include "util/url_encoding.h"
#include "web/fetch_page.h"
#include "web/text_markers.h"

namespace taoke {
namespace {

// A string member of the conversion answer that another string member follows.
std::string answerMember(const std::string& answer, std::string_view name) {
  // Example: for "title" it returns the text between `title":"` and the next `","`. So a member
  // that is last in its object, or is not a string, reads as empty.
  return textBetween(answer, std::string(name) + "\":\"", "\",\"");
}

}  // namespace

void couponTokenReply(const std::string& message, const ReplyChannel& channel) {
  if (!readCheck(controls::kPrivateCouponCheck)) return;
  const std::optional<std::string> words = keywordQuery(message, readText(controls::kPrivateCouponEdit));
  if (!words) return;
  if (channel.privateChat) appendLog("发现私聊搜券消息\r\n");
  const std::string shareToken = textBetween(*words, "这行话", "转移至");
  // In a private chat these steps are also logged. The reply goes through the channel in both
  // kinds of chat.
  if (channel.privateChat) appendLog("发现私聊口令：" + shareToken);

  // The answer is URL-decoded before any of the markers below are searched.
  const std::string answer = urlDecode(fetchPage(tokenConversionUrl(shareToken)), true);
  const std::string token = markedToken(textBetween(answer, "tkl\":\"￥", "￥\"}]}"));
  appendLog("转换口令完成：" + token);
  const std::string couponLink = textBetween(answer, "coupon_click_url\":\"", "\",\"item_url");
  const std::string shortLink =
      textBetween(urlDecode(fetchPage(taobaoShortLinkUrl(couponLink)), true), "shorturl\":\"", "\"}");

  const ProductDetails details{
      unescapeText(answerMember(answer, "title")),
      unescapeText(answerMember(answer, "jianjie")),
      answerMember(answer, "size"),
      answerMember(answer, "quanhou_jiage"),
      answerMember(answer, "coupon_info"),
      answerMember(answer, "coupon_start_time"),
      answerMember(answer, "coupon_end_time"),
  };
  // An empty share token gets the fixed notice, whatever the answer held.
  if (shareToken.empty()) {
    channel.send("遇到未知口令，请联系Marven");
  } else if (!answerMember(answer, "coupon_id").empty()) {
    channel.send(couponReplyLayout(details, token, shortLink));
  } else {
    channel.send(noCouponReplyLayout(details, token, shortLink));
  }
}

}  // namespace taoke
