#include "web/redirect_chain.h"

#include <algorithm>
#include <optional>

#include "util/gbk_text.h"
#include "web/headers.h"
#include "web/url_parts.h"

namespace taoke {

namespace {

// The text before the first `mark`, or all of it.
std::string beforeFirst(std::string_view text, std::string_view mark) {
  const int at = findText(text, mark);
  return std::string(at < 1 ? text : text.substr(0, at - 1));
}

bool isRedirect(int code) { return code == 301 || code == 302 || code == 303 || code == 307 || code == 308; }

bool hasCookieLine(const std::vector<std::string>& lines) {
  return std::any_of(lines.begin(), lines.end(),
                     [](const std::string& line) { return isHeaderLineNamed(line, "Cookie"); });
}

std::vector<std::string> headLines(std::string_view head) {
  std::vector<std::string> lines = splitText(head, "\r\n");
  if (!lines.empty()) lines.erase(lines.begin());
  return lines;
}

std::string locationOf(std::string_view head) {
  for (const std::string& line : headLines(head))
    if (isHeaderLineNamed(line, "Location")) return headerLineValue(line);
  return "";
}

// The Location as an absolute URL: a full URL as it is; "//host/..." with the request's scheme;
// "/path" on the request's server; any other text beside the last '/' of the request's path. A
// Location with a scheme of its own (a ':' before any '/') stays as it is.
std::string absoluteUrl(const TransportRequest& request, const std::string& location) {
  const std::string scheme = request.secure ? "https:" : "http:";
  const int colon = findText(location, ":");
  const int slash = findText(location, "/");
  if (colon > 0 && (slash < 1 || colon < slash)) return location;
  if (startsWithText(location, "//")) return scheme + location;
  const std::string server = scheme + "//" + request.host + ":" + std::to_string(request.port);
  if (startsWithText(location, "/")) return server + location;
  const std::string path = beforeFirst(request.target, "?");
  const int lastSlash = findLastText(path, "/", path.size());
  return server + path.substr(0, std::max(lastSlash, 0)) + location;
}

// Header lines that go on to another host: they name no key, credential or cookie.
bool isPlainHeaderLine(const std::string& line) {
  for (const char* name : {"User-Agent", "Accept", "Accept-Language", "Accept-Encoding", "Cache-Control", "Content-Type"})
    if (isHeaderLineNamed(line, name)) return true;
  return false;
}

}  // namespace

RedirectChain::RedirectChain(TransportRequest first)
    : request_(std::move(first)),
      firstHost_(request_.host),
      firstPort_(request_.port),
      fromAnswer_(request_.targetFromAnswer),
      carriesCookies_(request_.carryRedirectCookies && !hasCookieLine(request_.headerLines)) {}

bool RedirectChain::follow(std::string_view head) {
  const int code = statusCodeOf(head);
  if (!request_.followRedirects || !isRedirect(code) || hops_ == maxRedirects) return false;
  const std::string location = locationOf(head);
  if (location.empty()) return false;
  const std::optional<UrlParts> next = splitUrl(absoluteUrl(request_, location));
  if (!next) return false;

  keepCookies(head);
  ++hops_;
  request_.secure = next->secure;
  request_.host = next->host;
  request_.port = next->port;
  request_.target = wireTarget(next->target);
  const bool sameHost = equalsText(request_.host, firstHost_, true);
  fromAnswer_ = fromAnswer_ || !sameHost || request_.port != firstPort_;
  if (!sameHost) {
    std::erase_if(request_.headerLines, [](const std::string& line) { return !isPlainHeaderLine(line); });
    request_.serverUser.clear();
    request_.serverPassword.clear();
  }
  const bool becomesGet = code == 303 ? request_.method != "HEAD" : (code != 307 && code != 308 && request_.method == "POST");
  if (becomesGet) {
    request_.method = "GET";
    request_.body.reset();
  }
  setCookieLine();
  return true;
}

void RedirectChain::keepCookies(std::string_view head) {
  if (!carriesCookies_) return;
  for (const std::string& line : headLines(head)) {
    if (!isHeaderLineNamed(line, "Set-Cookie")) continue;
    const std::string value = headerLineValue(line);
    const std::string pair = trimText(beforeFirst(value, ";"));
    const std::string name = beforeFirst(pair, "=");
    if (name.empty()) continue;
    std::erase_if(cookies_, [&](const Cookie& cookie) {
      return equalsText(cookie.host, request_.host, true) && beforeFirst(cookie.pair, "=") == name;
    });
    cookies_.push_back({request_.host, pair});
  }
}

// The request's Cookie line holds the chain's cookies of the host it goes to, or is left out.
void RedirectChain::setCookieLine() {
  if (!carriesCookies_) return;
  std::erase_if(request_.headerLines, [](const std::string& line) { return isHeaderLineNamed(line, "Cookie"); });
  std::string pairs;
  for (const Cookie& cookie : cookies_)
    if (equalsText(cookie.host, request_.host, true)) pairs += (pairs.empty() ? "" : "; ") + cookie.pair;
  if (!pairs.empty()) request_.headerLines.push_back("Cookie: " + pairs);
}

}  // namespace taoke
