/*
 * Converts Suning short links through the open platform's batch custom-link method, one signed
 * POST per link. buildSuningBody nests the link and promotion position four JSON levels deep,
 * signSuningRequest hashes the secret, method, time, key, version and Base64 body, and
 * buildSuningHeaders carries the method, time, signature and key. The same body text is both
 * signed and posted, so any change to it has to happen before signing. Answers are kept under the
 * joined key, secret and position, and a kept answer is used instead of a request. A link with an
 * empty answer is removed from the message.
 */
#include "convert/suning_links.h"

#include "convert/conversion_cache.h"
#include "convert/short_link_matches.h"
#include "settings/working_settings.h"
#include "util/base64.h"
#include "util/charset.h"
#include "util/time_format.h"
#include "util/gbk_text.h"
#include "util/json_doc.h"
#include "util/md5_hex.h"
#include "web/fetch_page_inet.h"
#include "web/service_hosts.h"
#include "web/text_markers.h"

namespace taoke {
namespace {

// The method name appears in the URL path, the AppMethod header and the signed text, so all three
// read this one constant.
constexpr std::string_view suningMethod = "suning.netalliance.bacthcustomlink.query";
constexpr std::string_view suningFormat = "json";
constexpr std::string_view suningVersion = "v1.2";

}  // namespace

std::string buildSuningBody(std::string_view link, std::string_view promotionId) {
  JsonDoc doc;
  doc.setValue("extend", link, false);
  doc.setValue("promotionId", promotionId, false);
  // Each level is serialised to text and then set as the value of the next level out, building the
  // nesting from the inside.
  const std::string query = doc.toText();
  doc.clear();
  doc.setValue("queryBacthcustomlink", query, true);
  const std::string body = doc.toText();
  doc.clear();
  doc.setValue("sn_body", body, true);
  const std::string request = doc.toText();
  doc.clear();
  doc.setValue("sn_request", request, true);
  // Escaping happens on the final text, so every slash of the link is sent, and signed, as "\/";
  // example: "a/b" becomes "a\/b".
  return replaceAll(doc.toText(), "/", "\\/");
}

std::string signSuningRequest(std::string_view secret, std::string_view method,
                              std::string_view requestTime, std::string_view appKey,
                              std::string_view version, std::string_view body) {
  std::string signedText;
  // Example: secret "s", method "m", time "t", key "k" and version "v" give the text "smtkv",
  // followed by the Base64 form of the body.
  signedText.append(secret).append(method).append(requestTime).append(appKey).append(version);
  signedText += base64Encode(bytesOf(body));
  return md5Hex(signedText);
}

std::string buildSuningHeaders(std::string_view method, std::string_view requestTime,
                               std::string_view format, std::string_view signature,
                               std::string_view appKey, std::string_view version) {
  std::string headers = "Content-Type: application/json;charset=utf-8\r\n";
  headers.append("AppMethod: ").append(method).append("\r\n");
  headers.append("AppRequestTime: ").append(requestTime).append("\r\n");
  headers.append("Format: ").append(format).append("\r\n");
  headers.append("signInfo: ").append(signature).append("\r\n");
  headers.append("AppKey: ").append(appKey).append("\r\n");
  headers.append("VersionNo: ").append(version).append("\r\n");
  // The last two header lines are fixed and go out with every request.
  headers += "User-Agent: suning-sdk-Pelkan\r\n";
  headers += "Sdk-Version: suning-sdk-Pelkan-512046839-beta0.1\r\n";
  return headers;
}

namespace {

// The promotion link the open platform makes for one short link; "" when its answer holds none.
std::string requestedSuningLink(const std::string& url, const std::string& requestTime,
                                const std::string& link) {
  const std::string body = buildSuningBody(link, readText(controls::kSuningPositionEdit));
  const std::string appKey = readText(controls::kSuningKeyEdit);
  const std::string signature = signSuningRequest(readText(controls::kSuningSecretEdit), suningMethod,
                                                  requestTime, appKey, suningVersion, body);
  const std::string headers =
      buildSuningHeaders(suningMethod, requestTime, suningFormat, signature, appKey, suningVersion);
  // The answer is converted from UTF-8 to GBK before the link is cut from it.
  const std::string answer = utf8BytesToGbk(fetchPageInetPost(url, body, headers));
  return textBetween(answer, "\"[", "]\"");
}

}  // namespace

void convertSuningLinks(std::string& message, ConversionOutcomes& outcomes) {
  // A message without the Suning prefix is left alone and gets no outcomes.
  if (!containsText(message, suningShortLinkPrefix)) return;
  const std::string url =
      "https://" + std::string(suningOpenPlatformHost) + "/api/http/sopRequest/" +
      std::string(suningMethod);
  // One reading of the clock: every link of the message carries the same request time.
  const std::string requestTime = formatTime(std::nullopt, 1);
  const std::vector<std::string> links = findShortLinks(message, suningShortLinkPrefix, 8);
  appendLog("发现苏宁链接\r\n");
  for (const std::string& link : links) {
    // Checked before this link is replaced: a link no longer in the message after earlier
    // replacements is still converted but gets no outcome.
    const bool standing = containsText(message, link);
    // Read for each link, so the cache key and the request follow settings changed while the
    // message is handled.
    const std::string credentials = joinText(
        {readText(controls::kSuningKeyEdit), readText(controls::kSuningSecretEdit), readText(controls::kSuningPositionEdit)}, "\x1f");
    std::string newLink;
    if (const std::optional<std::string> kept = cachedConversion("suning", credentials, link)) {
      newLink = *kept;
    } else {
      newLink = requestedSuningLink(url, requestTime, link);
      // The result is kept even when it is empty.
      keepConversion("suning", credentials, link, newLink);
    }
    if (!newLink.empty()) appendLog("获取苏宁返利链接成功\r\n" + newLink + "\r\n");
    // An empty newLink removes every occurrence of the link from the message.
    message = replaceAll(message, link, newLink);
    if (standing) outcomes.push_back({ConversionPlatform::Suning, link, !newLink.empty()});
  }
}

}  // namespace taoke
