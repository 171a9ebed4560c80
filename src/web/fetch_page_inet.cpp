/*
 * Sends one request through a WinInet-style transport and returns the response body as bytes.
 * fetchPageInet normalises the caller's header text and reads the user agent from it. It then
 * completes the text with the default table and a cookie line, filters it into sendable wire lines
 * and fills a TransportRequest. After the transport answers, it writes the response head and the
 * received cookies back into the request. The request is both input and output: a call can change
 * extraHeaders, postBytes, responseHeaders and receivedCookies.
 */
#include "web/fetch_page_inet.h"

#include <array>
#include <vector>

#include "web/cookies.h"
#include "web/headers.h"
#include "web/proxy_list.h"
#include "web/request_methods.h"
#include "web/text_markers.h"
#include "web/url_parser.h"
#include "web/url_parts.h"

namespace taoke {

namespace {

constexpr const char* defaultUserAgent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";
// WinInet's own limits: 60 seconds to connect, 30 seconds per receive; the whole request ends
// after the longer of the two.
constexpr int connectTimeoutMs = 60000;
constexpr int receiveTimeoutMs = 30000;

constexpr std::array<DefaultHeader, 4> defaultHeaders = {{
    {"Accept:", "Accept: */*", false},
    {"Referer:", "Referer: ", false},
    {"Accept-Language:", "Accept-Language: zh-cn", false},
    {"Content-Type:", "Content-Type: application/x-www-form-urlencoded", true},
}};

// The agent named by the caller's headers, else the default one.
std::string userAgentOf(const std::string& headers) {
  if (!containsText(headers, "User-Agent:", true)) return defaultUserAgent;
  // Appending "\r\n" gives a User-Agent line at the very end of the text an end marker, so its
  // value is still found.
  const std::string named = trimText(textBetween(headers + "\r\n", "User-Agent:", "\r\n"));
  return named.empty() ? headerLineValue(headers) : named;
}

void completeHeaders(FetchPageInetRequest& request, int method) {
  if (request.addDefaultHeaders) {
    // Starting from an Accept line means each default added after it follows a real line instead
    // of leaving an empty first line; the Accept default is then skipped as already present.
    if (request.extraHeaders.empty()) request.extraHeaders = "Accept: */*";
    appendDefaultHeaders(request.extraHeaders, defaultHeaders, method == methodPost, request.url);
  }
  if (request.cookies && !request.cookies->empty()) {
    // Cookie text that already holds "Cookie:" goes in as written; bare pairs such as a=1; b=2 get
    // the "Cookie: " prefix.
    request.extraHeaders += containsText(*request.cookies, "Cookie:") ? "\r\n" + *request.cookies
                                                                     : "\r\nCookie: " + *request.cookies;
  }
}

// The header text's sendable lines, with the agent's line when the text names none.
std::vector<std::string> wireHeaderLines(const std::string& headers, const std::string& agent) {
  std::vector<std::string> lines;
  bool namesAgent = false;
  for (std::string& line : splitText(headers, "\r\n")) {
    // Lines with an empty name, no ':' or control bytes are dropped, which also removes the empty
    // lines that splitting leaves.
    if (!isSendableHeaderLine(line)) continue;
    namesAgent = namesAgent || isHeaderLineNamed(line, "User-Agent");
    lines.push_back(std::move(line));
  }
  const std::string agentLine = "User-Agent: " + agent;
  // The agent line goes first, and only if it is itself sendable; an agent containing a control
  // byte is left out.
  if (!namesAgent && isSendableHeaderLine(agentLine)) lines.insert(lines.begin(), agentLine);
  return lines;
}

std::string responseHeadOf(const TransportResponse& response) {
  // A head of 4999 bytes comes back as is; one of exactly 5000 bytes or more becomes 5000 spaces.
  if (response.rawHeaders.size() < inetHeadBufferBytes) return response.rawHeaders;
  return std::string(inetHeadBufferBytes, ' ');
}

}  // namespace

Bytes fetchPageInet(FetchPageInetRequest& request, const Transport& transport) {
  const std::string host = urlHost(request.url);
  if (host.empty()) return {};
  const bool secure = startsWithText(request.url, "https://", true);

  if (request.normaliseHeaderNames) request.extraHeaders = normaliseHeaders(request.extraHeaders);
  // Every method number that verbOf treats as GET becomes 0, so the body step below runs only for
  // the other verbs.
  const int method = verbOf(request.method) == "GET" ? 0 : request.method;
  // The agent is read before completeHeaders, so it comes from the caller's normalised text alone;
  // the default table adds no User-Agent line.
  const std::string agent = userAgentOf(request.extraHeaders);
  completeHeaders(request, method);

  TransportRequest wire;
  wire.method = verbOf(method);
  wire.secure = secure;
  wire.host = host;
  wire.port = urlPort(request.url);
  wire.target = wireTarget(urlPath(request.url));
  wire.headerLines = wireHeaderLines(request.extraHeaders, agent);
  if (method != 0) {
    // The converted bytes are written back into the request, so a second call with the same
    // request sends them without converting postText again.
    if (request.postBytes.empty()) request.postBytes = bytesOf(request.postText);
    wire.body = request.postBytes;
  }
  wire.proxy = proxyTextFor(request.proxy, secure);
  wire.followRedirects = !request.noRedirect;
  // Redirect cookies are carried automatically only when the caller passes no cookies at all; an
  // empty but present string still turns this off.
  wire.carryRedirectCookies = !request.cookies.has_value();
  wire.connectTimeoutMs = connectTimeoutMs;
  wire.stallTimeoutMs = receiveTimeoutMs;
  wire.wholeTimeoutMs = connectTimeoutMs;
  TransportResponse response = transport(wire);

  // A failed send yields nothing; a failed read keeps what was read before it.
  const bool answered = response.outcome == TransportOutcome::Complete ||
                        response.outcome == TransportOutcome::BodyBroken ||
                        response.outcome == TransportOutcome::BodyTooLarge;
  Bytes body = answered ? std::move(response.body) : Bytes();
  // A head blanked to spaces or left empty holds no Set-Cookie line for the step below.
  request.responseHeaders = answered ? responseHeadOf(response) : "";
  request.receivedCookies =
      withoutTrailingSeparator(collectSetCookies(splitText(request.responseHeaders, "\r\n"), ""));
  // Merging needs the caller's cookies; without them receivedCookies holds only what this response
  // set.
  if (request.mergeReceivedCookies && request.cookies) {
    request.receivedCookies = mergeCookies(*request.cookies, request.receivedCookies);
  }
  return body;
}

Bytes fetchPageInetPost(const std::string& url, const std::string& postText, const std::string& extraHeaders) {
  FetchPageInetRequest request;
  request.url = url;
  request.method = methodPost;
  request.postText = postText;
  request.extraHeaders = extraHeaders;
  return fetchPageInet(request);
}

}  // namespace taoke
