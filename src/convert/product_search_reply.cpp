/*
 * Answers a product-search keyword with one coupon reply built from three requests. The search
 * words go to the affiliate search, the first result's id is looked up for its title, description,
 * prices, coupon times, token and coupon link, and the coupon link is then shortened. The details,
 * the re-marked token and the short link are laid out by couponReplyLayout and sent through the
 * caller's channel.
 */
#include "convert/keyword_replies.h"

#include "convert/coupon_layouts.h"
#include "convert/service_urls.h"
#include "convert/token_marks.h"
#include "settings/working_settings.h"
#include "util/json_doc.h"
#include "util/unescape.h"
#include "util/url_encoding.h"
#include "web/fetch_page.h"
#include "web/text_markers.h"

namespace taoke {
namespace {

// The product answer is unescaped as a whole before it is read. An escaped double quote inside a
// title then breaks the JSON; such an answer is read as it came instead.
void parseProductAnswer(JsonDoc& doc, const std::string& answer) {
  if (!doc.parse(unescapeText(answer))) doc.parse(answer);
}

}  // namespace

void productSearchReply(const std::string& message, const ReplyChannel& channel) {
  // Returns without a request when the switch is off or keywordQuery finds no words for the
  // configured trigger text.
  if (!readCheck(controls::kProductSearchCheck)) return;
  const std::optional<std::string> words = keywordQuery(message, readText(controls::kProductSearchEdit));
  if (!words) return;

  // The words are percent-encoded for the query, and the whole answer is URL-decoded before it is
  // parsed.
  const std::string found =
      urlDecode(fetchPage(productSearchUrl(urlEncode(*words, false, true))), true);
  if (channel.privateChat) appendLog("发现私聊购买消息\r\n");
  JsonDoc search;
  search.parse(found);
  // The search asks for a single result (page_size=1), so only the first entry is read.
  const std::string productId = search.getText("content[0].tao_id");

  JsonDoc product;
  parseProductAnswer(product, urlDecode(fetchPage(productLookupUrl(productId)), true));
  const ProductDetails details{
      product.getText("content[0].title"),
      product.getText("content[0].jianjie"),
      product.getText("content[0].size"),
      product.getText("content[0].quanhou_jiage"),
      product.getText("content[0].coupon_info"),
      product.getText("content[0].coupon_start_time"),
      product.getText("content[0].coupon_end_time"),
  };
  // The token is cut from between its "￥" marks and marked again with markedToken.
  const std::string token =
      markedToken(textBetween(product.getText("content[0].tkl"), "￥", "￥"));
  const std::string couponLink = product.getText("content[0].coupon_click_url");

  JsonDoc shortLinkAnswer;
  // Unlike the two answers above, this one is parsed without URL-decoding.
  shortLinkAnswer.parse(fetchPage(taobaoShortLinkUrl(couponLink)));
  channel.send(couponReplyLayout(details, token, shortLinkAnswer.getText("shorturl")));
}

}  // namespace taoke
