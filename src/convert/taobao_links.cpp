/*
 * Converts Taobao short links in two requests each: the affiliate service turns the link into a
 * coupon link, and the short-link service shortens that coupon link. The short link replaces every
 * occurrence of the original and is kept under the joined app key, sid and pid, so a kept link
 * needs no request. An apologising answer without a coupon link empties the whole message.
 */
#include "convert/taobao_links.h"

#include "convert/conversion_cache.h"
#include "convert/service_urls.h"
#include "convert/short_link_matches.h"
#include "settings/working_settings.h"
#include "util/gbk_text.h"
#include "util/url_encoding.h"
#include "web/fetch_page.h"
#include "web/service_hosts.h"
#include "web/text_markers.h"

namespace taoke {

void convertTaobaoLinks(std::string& message, ConversionOutcomes& outcomes) {
  if (!containsText(message, taobaoShortLinkPrefix)) return;
  appendLog("发现淘宝链接\r\n");
  for (const std::string& link : findShortLinks(message, taobaoShortLinkPrefix, 7)) {
    // Once the message has been emptied, later links are no longer standing: they are still looked
    // up but get no outcome.
    const bool standing = containsText(message, link);
    appendLog("淘宝原链接\r\n" + link + "\r\n");
    const std::string credentials =
        joinText({readText(controls::kAppKeyEdit), readText(controls::kSidEdit), readText(controls::kPidEdit)}, "\x1f");
    bool converted = false;
    if (const std::optional<std::string> kept = cachedConversion("taobao-link", credentials, link)) {
      appendLog("淘宝转链成功\r\n" + *kept + "\r\n");
      message = replaceAll(message, link, *kept);
      converted = true;
    } else {
      const std::string answer = urlDecode(fetchPage(tokenConversionUrl(link)), true);
      appendLog("淘宝正在转链\r\n");
      // Cut from the decoded text rather than parsed as JSON, so it depends on coupon_click_url
      // being followed directly by item_url.
      const std::string couponLink = textBetween(answer, "coupon_click_url\":\"", "\",\"item_url");
      if (!couponLink.empty()) {
        const std::string shortLink = textBetween(
            urlDecode(fetchPage(taobaoShortLinkUrl(couponLink)), true), "shorturl\":\"", "\"}");
        appendLog("淘宝转链成功\r\n" + shortLink + "\r\n");
        message = replaceAll(message, link, shortLink);
        // An empty short link still replaces the original, removing it, and the link counts as not
        // converted.
        converted = !shortLink.empty();
        keepConversion("taobao-link", credentials, link, shortLink);
      } else if (containsText(answer, "很抱歉")) {
        message.clear();
      }
    }
    if (standing) outcomes.push_back({ConversionPlatform::Taobao, link, converted});
  }
}

}  // namespace taoke
