/*
 * Sends one request through a request-object transport and returns the body bytes unchanged,
 * writing the status code, header lines and cookies back into the request. Defaults are appended
 * to the caller's header text before it is normalised. requestHeaders turns proxy credentials,
 * cookies and that text into a name/value list in which a later setting of the same name replaces
 * an earlier one. fetchPageObj then filters the list into wire lines, picks a body and
 * credentials, and hands everything to the transport. An unparsable URL skips the transport and
 * leaves the same empty results as a failed exchange.
 */
#include "web/fetch_page_obj.h"

#include <algorithm>
#include <array>
#include <vector>

#include "util/base64.h"
#include "util/charset.h"
#include "web/cookies.h"
#include "web/headers.h"
#include "web/request_methods.h"
#include "web/text_markers.h"
#include "web/url_parts.h"

namespace taoke {

namespace {

constexpr std::array<DefaultHeader, 5> defaultHeaders = {{
    {"Accept:", "Accept: */*", false},
    {"Referer:", "Referer: ", false},
    {"Accept-Language:", "Accept-Language: zh-cn", false},
    {"User-Agent:", "User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)", false},
    {"Content-Type:", "Content-Type: application/x-www-form-urlencoded", true},
}};

struct Header {
  std::string name;
  std::string value;
};

// Setting a header that is already set replaces its value, as the request object does.
void setHeader(std::vector<Header>& headers, std::string name, std::string value) {
  // A line without ':' yields an empty name and so sets nothing.
  if (name.empty()) return;
  for (Header& header : headers) {
    // The match ignores case, so setting cookie and then COOKIE keeps the first entry's position
    // and spelling with the second value.
    if (equalsText(header.name, name, true)) {
      header.value = std::move(value);
      return;
    }
  }
  headers.push_back({std::move(name), std::move(value)});
}

void setHeaderLine(std::vector<Header>& headers, const std::string& line) {
  setHeader(headers, headerLineName(line), headerLineValue(line));
}

int timeoutMs(int seconds, int ownMs) {
  // Examples: -1 keeps the engine's own milliseconds, 0 or -5 give 15000, 90 gives 90000, and
  // 100000 is capped at 86400 seconds, 86400000 ms, which still fits an int.
  constexpr int longestSeconds = 24 * 3600;
  if (seconds == -1) return ownMs;
  return seconds < 1 ? 15000 : std::min(seconds, longestSeconds) * 1000;
}

void completeHeaders(FetchPageObjRequest& request) {
  if (request.addDefaultHeaders) {
    // Here the defaults come before normalising, so the added lines are normalised too; an empty
    // caller text gains a leading empty line that normalising drops as a line without ':'.
    appendDefaultHeaders(request.extraHeaders, defaultHeaders, request.method == methodPost, request.url);
  }
  if (request.normaliseHeaderNames) request.extraHeaders = normaliseHeaders(request.extraHeaders);
}

bool hasProxyCredentials(const FetchPageObjRequest& request) {
  return !request.proxy.empty() && !request.proxyUser.empty();
}

// Proxy credentials for an https URL go on the tunnel request, never to the server itself.
bool proxyTunnelled(const FetchPageObjRequest& request) { return startsWithText(request.url, "https://", true); }

std::vector<Header> requestHeaders(FetchPageObjRequest& request) {
  std::vector<Header> headers;
  // Basic credentials go in a header only for a plain http URL with credentialsFor 1; user u and
  // password p give "Basic dTpw", the Base64 of u:p.
  if (hasProxyCredentials(request) && request.credentialsFor == 1 && !proxyTunnelled(request)) {
    setHeader(headers, "Proxy-Authorization",
              "Basic " + base64Encode(bytesOf(request.proxyUser + ":" + request.proxyPassword)));
  }
  if (request.cookies) {
    std::string& cookies = *request.cookies;
    // The "Cookie:" marker is removed from the caller's own string, so the in/out cookies field
    // comes back without it.
    if (containsText(cookies, "Cookie:", true)) cookies = replaceAll(cookies, "Cookie:", "", true);
    // Cookie is set before the extra lines, so a Cookie line in extraHeaders replaces this value
    // in place.
    setHeader(headers, "Cookie", cookies);
  }
  // Text with no line break is taken as one header line; otherwise the lines are set in order and
  // a repeated name keeps its last value.
  if (!containsText(request.extraHeaders, "\r\n")) {
    setHeaderLine(headers, request.extraHeaders);
  } else {
    for (const std::string& line : splitText(request.extraHeaders, "\r\n")) {
      if (line.empty()) continue;
      // Only the exact spelling "Connection: keep-alive" is skipped; other casings pass through.
      if (headerLineName(line) == "Connection" && headerLineValue(line) == "keep-alive") continue;
      setHeaderLine(headers, line);
    }
  }
  return headers;
}

std::optional<Bytes> bodyOf(const FetchPageObjRequest& request) {
  // Priority: postBytes, then postText converted from GBK to UTF-8, then an empty body for POST;
  // another method with neither gets no body, while a GET with postText still sends one.
  if (!request.postBytes.empty()) return request.postBytes;
  if (!request.postText.empty()) return bytesOf(gbkToUtf8(request.postText));
  if (request.method == methodPost) return Bytes();
  return std::nullopt;
}

// The object's header text: every line of the head after the status line, each ended by "\r\n".
std::string headerLinesOf(const std::string& head) {
  std::string lines;
  const std::vector<std::string> all = splitText(head, "\r\n");
  // Index 0 is the status line and empty lines are skipped, so a head ending in "\r\n\r\n" adds no
  // blank entries.
  for (std::size_t index = 1; index < all.size(); ++index) {
    if (!all[index].empty()) lines += all[index] + "\r\n";
  }
  return lines;
}

}  // namespace

Bytes fetchPageObj(FetchPageObjRequest& request, const Transport& transport) {
  completeHeaders(request);
  const std::vector<Header> headers = requestHeaders(request);

  TransportResponse response;
  // NotSent stays when splitUrl fails, so the result handling below gives an empty body, empty
  // headers and status 0.
  response.outcome = TransportOutcome::NotSent;
  if (const std::optional<UrlParts> url = splitUrl(request.url)) {
    TransportRequest wire;
    wire.method = verbOf(request.method);
    wire.secure = url->secure;
    wire.host = url->host;
    wire.port = url->port;
    wire.target = wireTarget(url->target);
    // A header the object refuses is left out; the others still go.
    for (const Header& header : headers) {
      std::string line = header.name + ": " + header.value;
      if (isSendableHeaderLine(line)) wire.headerLines.push_back(std::move(line));
    }
    wire.body = bodyOf(request);
    wire.proxy = request.proxy;
    // credentialsFor 0 sends the credentials to the server whatever the scheme; a value other than
    // 0 or 1 sends them nowhere.
    if (hasProxyCredentials(request) && request.credentialsFor == 0) {
      wire.serverUser = request.proxyUser;
      wire.serverPassword = request.proxyPassword;
    }
    // With credentialsFor 1, an https URL gets them on the tunnel, while plain http already got a
    // Proxy-Authorization header in requestHeaders.
    if (hasProxyCredentials(request) && request.credentialsFor == 1 && proxyTunnelled(request)) {
      wire.proxyUser = request.proxyUser;
      wire.proxyPassword = request.proxyPassword;
    }
    wire.followRedirects = !request.noRedirect;
    wire.carryRedirectCookies = !request.cookies.has_value();
    wire.connectTimeoutMs = timeoutMs(request.timeoutSeconds, 60000);
    wire.stallTimeoutMs = timeoutMs(request.timeoutSeconds, 30000);
    wire.wholeTimeoutMs = wire.connectTimeoutMs;
    wire.targetFromAnswer = request.urlFromAnswer;
    response = transport(wire);
  }

  Bytes body;
  request.responseHeaders.clear();
  request.statusCode = 0;
  // A body broken mid-read is not accepted here, so its partial bytes are dropped and the status
  // stays 0.
  if (response.outcome == TransportOutcome::Complete || response.outcome == TransportOutcome::BodyTooLarge) {
    body = std::move(response.body);
    request.responseHeaders = headerLinesOf(response.rawHeaders);
    request.statusCode = statusCodeOf(response.rawHeaders);
  }
  // Cookies are taken from the filtered header lines, so after a failure the list is empty and
  // only the merge below can fill it.
  request.receivedCookies =
      withoutTrailingSeparator(collectSetCookies(splitText(request.responseHeaders, "\r\n"), ""));
  if (request.mergeReceivedCookies && request.cookies) {
    request.receivedCookies = mergeCookies(*request.cookies, request.receivedCookies);
  }
  return body;
}

Bytes fetchPageObj(const std::string& url) {
  FetchPageObjRequest request;
  request.url = url;
  return fetchPageObj(request);
}

}  // namespace taoke
