// The transport on libcurl: a fresh easy handle per hop, HTTP/1.1 only, no connection reuse, no
// certificate or host-name checks, and no header of curl's own except Host and Content-Length.
// Redirects are followed here (RedirectChain), hop by hop, each to the destination that
// hopDestination names; the whole chain ends at the request's whole time-out.
#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "util/gbk_text.h"
#include "web/connect_to.h"
#include "web/headers.h"
#include "web/hop_destination.h"
#include "web/proxy_list.h"
#include "web/redirect_chain.h"
#include "web/request_deadline.h"
#include "web/transport.h"

namespace taoke {

namespace {

// A response head larger than this is not an answer the plug-in can use.
constexpr std::size_t maxHeadBytes = 256 * 1024;

// Deleter for CurlHandle, so the easy handle in exchange is cleaned up on every return path, early
// failures included.
struct CurlHandleCloser {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
// Frees the whole list, every entry appended through appendTo.
struct CurlListFreer {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlHandle = std::unique_ptr<CURL, CurlHandleCloser>;
using CurlList = std::unique_ptr<curl_slist, CurlListFreer>;

// Shared by collectHeader and collectBody through CURLOPT_HEADERDATA and CURLOPT_WRITEDATA; it
// lives on exchange's stack for one curl_easy_perform.
struct Collected {
  std::string head;
  bool headComplete = false;
  bool headTooLarge = false;
  Bytes body;
  bool bodyTooLarge = false;
};

// Each response of a redirect chain (and each interim 1xx) starts a new head; the last one stays.
std::size_t collectHeader(char* data, std::size_t size, std::size_t count, void* context) {
  Collected& collected = *static_cast<Collected*>(context);
  const std::string_view line(data, size * count);
  // A status line starts a new head, so an interim head such as a 100 Continue is dropped and only
  // the final head stays.
  if (startsWithText(line, "HTTP/")) {
    collected.head.clear();
    collected.headComplete = false;
  }
  // Returning a count other than the one passed in makes curl end the transfer with an error; the
  // head stays incomplete, so failureOutcome reports NoResponse or NotSent.
  if (collected.head.size() + line.size() > maxHeadBytes) {
    collected.headTooLarge = true;
    return 0;
  }
  collected.head += line;
  // The empty line ends the head; failureOutcome relies on this flag to tell a broken body from a
  // missing response.
  if (line == "\r\n" || line == "\n") collected.headComplete = true;
  return line.size();
}

std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* context) {
  Collected& collected = *static_cast<Collected*>(context);
  const std::size_t length = size * count;
  // The body never grows past maxBodyBytes. For example, with 10 bytes of room and 100 arriving,
  // 10 are kept, the flag is set and 0 ends the transfer.
  const std::size_t room = maxBodyBytes - collected.body.size();
  collected.body.insert(collected.body.end(), data, data + std::min(length, room));
  if (length > room) {
    collected.bodyTooLarge = true;
    return 0;
  }
  return length;
}

// curl_slist_append returns the list's first entry, which is a new one only on the first append.
// release comes before reset because resetting to the same pointer would free the list. On failure
// the old list stays owned.
bool appendTo(CurlList& list, const std::string& line) {
  curl_slist* extended = curl_slist_append(list.get(), line.c_str());
  if (extended == nullptr) return false;
  list.release();
  list.reset(extended);
  return true;
}

// Matches the name followed by ':' at the start of the line, so "Accept" does not match an
// "Accept-Language" line.
bool hasHeader(const std::vector<std::string>& lines, std::string_view name) {
  for (const std::string& line : lines)
    if (startsWithText(line, std::string(name) + ":", true)) return true;
  return false;
}

// curl drops a header whose value is empty unless it is written "Name;"; it then sends "Name:".
std::string curlHeaderEntry(const std::string& line) {
  // findText counts from 1, so subtracting 1 gives the name's length. For example, "Referer:"
  // becomes "Referer;".
  if (headerLineValue(line).empty()) return line.substr(0, findText(line, ":") - 1) + ";";
  return line;
}

// The engine's lines, then an empty entry for every header curl would otherwise add by itself.
std::optional<CurlList> headerList(const TransportRequest& request) {
  CurlList list;
  for (const std::string& line : request.headerLines)
    if (!appendTo(list, curlHeaderEntry(line))) return std::nullopt;
  // An entry "Name:" with nothing after it makes curl leave out a header it would add itself. It
  // is added only when the engine sent no such line of its own.
  for (const char* name : {"Accept", "Expect", "Transfer-Encoding", "Content-Type"}) {
    if (!hasHeader(request.headerLines, name) && !appendTo(list, std::string(name) + ":")) return std::nullopt;
  }
  return list;
}

// The hop's connection moved to its destination, when that is not the URL's own host and port.
std::optional<CurlList> connectToList(const TransportRequest& hop, const ConnectDestination& destination) {
  CurlList list;
  // An empty list has a null pointer, so CURLOPT_CONNECT_TO then maps nothing.
  if (!isMovedDestination(hop, destination)) return list;
  // A ':' in the host marks an IPv6 literal, which must be bracketed in the connect-to text.
  const bool ipv6 = destination.host.find(':') != std::string::npos;
  const std::string connectHost = ipv6 ? "[" + destination.host + "]" : destination.host;
  if (!appendTo(list, connectToText({hop.host, hop.port, connectHost, destination.port}))) {
    return std::nullopt;
  }
  return list;
}

std::string curlUrl(const TransportRequest& request) {
  // The port is always written out. CURLOPT_PATH_AS_IS keeps curl from normalising the target.
  return std::string(request.secure ? "https://" : "http://") + request.host + ":" +
         std::to_string(request.port) + request.target;
}

// Rounds up to whole seconds, never below 1. For example, 1500 gives 2, 30000 gives 30, and 0
// gives 1.
long wholeSeconds(int milliseconds) { return std::max(1L, (static_cast<long>(milliseconds) + 999) / 1000); }

// The time left of the request's whole time-out.
long timeLeftMs(const TransportRequest& request) { return withinRequestDeadline(request.wholeTimeoutMs); }

void setMethodAndBody(CURL* curl, const TransportRequest& request) {
  // A HEAD request sends no body, even when one is set.
  if (request.method == "HEAD") {
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    return;
  }
  if (request.body) {
    // curl does not copy POSTFIELDS, so the hop's body must outlive curl_easy_perform, as it does
    // in exchange. A valid pointer is passed even for an empty body.
    static const char noBytes = 0;
    const char* data = request.body->empty() ? &noBytes : reinterpret_cast<const char*>(request.body->data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, data);
  }
  // With POSTFIELDS curl sends POST, without it GET. Any other pairing, such as PUT with a body or
  // GET with one, is named through CURLOPT_CUSTOMREQUEST.
  const bool curlDefault = request.method == (request.body ? "POST" : "GET");
  if (!curlDefault) curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
}

void setSwitches(CURL* curl, const TransportRequest& request) {
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
  curl_easy_setopt(curl, CURLOPT_PROXY_SSL_VERIFYPEER, 0L);
  curl_easy_setopt(curl, CURLOPT_PROXY_SSL_VERIFYHOST, 0L);
  // The time left under the thread's deadline, which performTransport set for the whole chain, so
  // each hop gets only what remains.
  const long leftMs = timeLeftMs(request);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, leftMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(static_cast<long>(request.connectTimeoutMs), leftMs));
  // A transfer slower than 1 byte per second for the stall time-out counts as stalled.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, wholeSeconds(request.stallTimeoutMs));
  // Redirects are left to RedirectChain, so each hop gets its own destination check and header
  // filtering.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // An empty proxy also keeps curl from taking one from the environment.
  const std::string proxy = proxyForScheme(request.proxy, request.secure ? "https" : "http");
  const std::string proxyUrl = proxy.empty() ? "" : "http://" + proxy;
  curl_easy_setopt(curl, CURLOPT_PROXY, proxyUrl.c_str());
  // Keeps the proxy's CONNECT answer out of collectHeader, so it never becomes the response head.
  curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  if (!request.serverUser.empty()) {
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(curl, CURLOPT_USERNAME, request.serverUser.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, request.serverPassword.c_str());
  }
  if (!request.proxyUser.empty()) {
    curl_easy_setopt(curl, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, request.proxyUser.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, request.proxyPassword.c_str());
  }
}

TransportOutcome failureOutcome(CURL* curl, Collected& collected) {
  // Checked first because collectBody itself aborted the transfer; the head and the partial body
  // are kept.
  if (collected.bodyTooLarge) return TransportOutcome::BodyTooLarge;
  if (collected.headComplete) return TransportOutcome::BodyBroken;
  // Without a complete head nothing of the answer is returned. CURLINFO_REQUEST_SIZE tells whether
  // any request bytes went out.
  collected.head.clear();
  collected.body.clear();
  long requestBytes = 0;
  curl_easy_getinfo(curl, CURLINFO_REQUEST_SIZE, &requestBytes);
  return requestBytes > 0 ? TransportOutcome::NoResponse : TransportOutcome::NotSent;
}

// One hop: the response as it came, or the step that failed.
TransportResponse exchange(const TransportRequest& hop, bool fromAnswer) {
  TransportResponse response;
  const std::optional<ConnectDestination> destination = hopDestination(hop, fromAnswer);
  // No handle is made when hopDestination refuses the hop or the deadline has passed.
  if (!destination || timeLeftMs(hop) == 0) {
    response.outcome = TransportOutcome::NotSent;
    return response;
  }
  CurlHandle curl(curl_easy_init());
  std::optional<CurlList> headers = headerList(hop);
  std::optional<CurlList> connectTo = connectToList(hop, *destination);
  // Returns the default outcome, NoSession.
  if (!curl || !headers || !connectTo) return response;

  const std::string url = curlUrl(hop);
  Collected collected;
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  setSwitches(curl.get(), hop);
  setMethodAndBody(curl.get(), hop);
  // Both lists must live until curl_easy_perform returns, as they do within exchange.
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers->get());
  curl_easy_setopt(curl.get(), CURLOPT_CONNECT_TO, connectTo->get());
  curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, collectHeader);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &collected);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, collectBody);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &collected);

  const CURLcode result = curl_easy_perform(curl.get());
  // Complete needs both a clean curl result and a finished head.
  response.outcome = result == CURLE_OK && collected.headComplete ? TransportOutcome::Complete
                                                                  : failureOutcome(curl.get(), collected);
  response.rawHeaders = std::move(collected.head);
  response.body = std::move(collected.body);
  return response;
}

}  // namespace

TransportResponse performTransport(const TransportRequest& request) {
  // Covers every hop. A deadline the calling thread already has stays in force when it is earlier.
  const RequestDeadline whole(request.wholeTimeoutMs);
  RedirectChain chain(request);
  for (;;) {
    TransportResponse response = exchange(chain.current(), chain.currentFromAnswer());
    // Stops at the first failed hop or at an answer the chain does not follow, which RedirectChain
    // caps at maxRedirects.
    if (response.outcome != TransportOutcome::Complete || !chain.follow(response.rawHeaders)) return response;
  }
}

// Here the WinInet-style engine uses the same libcurl client.
TransportResponse performInetTransport(const TransportRequest& request) { return performTransport(request); }

}  // namespace taoke
