// The transport on WinInet, for the WinInet-style engine: an internet handle per call and a
// connection and request per hop, closed when they end; answers never come from the cache;
// certificate and redirect-to-http(s) errors ignored; the body read in pieces of up to 1024 bytes,
// up to maxBodyBytes. WinInet keeps the cookies it handles in a store that outlives the call, so it
// never handles any: the redirects are followed here, and the cookies they set go on to the next
// hops only (RedirectChain), each hop to the destination that hopDestination names. The whole
// chain ends at the request's whole time-out: each receive waits at most the time left of it. The
// texts go to the ANSI functions as they are: GBK is the system's ANSI code page.
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "util/gbk_text.h"
#include "web/body_pieces.h"
#include "web/connect_to.h"
#include "web/headers.h"
#include "web/hop_destination.h"
#include "web/redirect_chain.h"
#include "web/request_deadline.h"
#include "web/transport.h"

namespace taoke {

namespace {

// Revocation, unknown authority, wrong usage, name mismatch, expired or not yet valid, redirects to
// https and to http, and weak signatures.
constexpr DWORD ignoredSecurityErrors = SECURITY_FLAG_IGNORE_REVOCATION | SECURITY_FLAG_IGNORE_UNKNOWN_CA |
                                        SECURITY_FLAG_IGNORE_WRONG_USAGE | SECURITY_FLAG_IGNORE_CERT_CN_INVALID |
                                        SECURITY_FLAG_IGNORE_CERT_DATE_INVALID |
                                        SECURITY_FLAG_IGNORE_REDIRECT_TO_HTTPS |
                                        SECURITY_FLAG_IGNORE_REDIRECT_TO_HTTP | SECURITY_FLAG_IGNORE_WEAK_SIGNATURE;
static_assert(ignoredSecurityErrors == 0x1F380);

constexpr DWORD readPieceBytes = 1024;

struct HandleCloser {
  void operator()(HINTERNET handle) const { InternetCloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// The agent the internet handle is opened with: the value of the engine's User-Agent line.
std::string agentOf(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (isHeaderLineNamed(line, "User-Agent")) return headerLineValue(line);
  return "";
}

bool setNumber(HINTERNET handle, DWORD option, DWORD value) {
  return InternetSetOptionA(handle, option, &value, sizeof value) != FALSE;
}

// The time left of the request's whole time-out.
int timeLeftMs(const TransportRequest& request) { return withinRequestDeadline(request.wholeTimeoutMs); }

Handle openInternet(const TransportRequest& request) {
  const std::string agent = agentOf(request.headerLines);
  Handle internet(request.proxy.empty()
                      ? InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0)
                      : InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_PROXY, request.proxy.c_str(), "", 0));
  // 0 would mean no time-out at all.
  const int left = std::max(timeLeftMs(request), 1);
  if (internet &&
      !(setNumber(internet.get(), INTERNET_OPTION_CONNECT_TIMEOUT, std::min(request.connectTimeoutMs, left)) &&
        setNumber(internet.get(), INTERNET_OPTION_SEND_TIMEOUT, std::min(request.stallTimeoutMs, left)) &&
        setNumber(internet.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, std::min(request.stallTimeoutMs, left)))) {
    return nullptr;
  }
  return internet;
}

DWORD requestFlags(const TransportRequest& request) {
  constexpr DWORD always = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NEED_FILE | INTERNET_FLAG_NO_COOKIES |
                           INTERNET_FLAG_NO_AUTO_REDIRECT;
  return always | (request.secure ? INTERNET_FLAG_SECURE : INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS);
}

// The engine's lines as one header text. A request sent to another address by TAOKE_CONNECT_TO
// still names the URL's server in its Host line.
std::string headerText(const TransportRequest& request, bool mapped) {
  std::string text = mapped ? hostHeaderLine(request.host, request.port, request.secure) + "\r\n" : "";
  for (const std::string& line : request.headerLines) text += line + "\r\n";
  return text;
}

bool send(HINTERNET request, const TransportRequest& wire, const std::string& headers) {
  const bool withBody = wire.body && !wire.body->empty();
  void* data = withBody ? const_cast<std::uint8_t*>(wire.body->data()) : nullptr;
  const DWORD length = withBody ? static_cast<DWORD>(wire.body->size()) : 0;
  return HttpSendRequestA(request, headers.empty() ? nullptr : headers.c_str(), static_cast<DWORD>(headers.size()),
                          data, length) != FALSE;
}

// The head of the final response as the stack keeps it: status line and header lines, each ended
// by "\r\n", then an empty line.
std::string rawHead(HINTERNET request) {
  DWORD size = 0;
  HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, nullptr, &size, nullptr);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return "";
  std::string head(size, '\0');
  if (!HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, head.data(), &size, nullptr)) return "";
  head.resize(size);
  return head;
}

// Each wait for more bytes lasts at most the time left of the whole request.
TransportOutcome readBody(HINTERNET request, const TransportRequest& wire, Bytes& body) {
  return collectBodyPieces(
      body, readPieceBytes,
      [request, &wire](std::size_t& arrived) {
        const int left = timeLeftMs(wire);
        if (left == 0 || !setNumber(request, INTERNET_OPTION_RECEIVE_TIMEOUT, left)) return false;
        DWORD available = 0;
        const bool known = InternetQueryDataAvailable(request, &available, 0, 0);
        arrived = available;
        return known;
      },
      [request](std::uint8_t* into, std::size_t wanted, std::size_t& read) {
        DWORD got = 0;
        const bool done = InternetReadFile(request, into, static_cast<DWORD>(wanted), &got);
        read = got;
        return done;
      });
}

// One hop of the chain: the response head, and the open request to read the body from.
struct Hop {
  TransportOutcome failure = TransportOutcome::NoSession;
  Handle connection, request;
  std::string head;
};

Hop exchange(HINTERNET internet, const TransportRequest& wire, bool fromAnswer) {
  Hop hop;
  const std::optional<ConnectDestination> destination = hopDestination(wire, fromAnswer, true);
  if (!destination || timeLeftMs(wire) == 0) {
    hop.failure = TransportOutcome::NotSent;
    return hop;
  }
  const bool mapped = isMovedDestination(wire, *destination);
  hop.failure = TransportOutcome::NoConnection;
  hop.connection.reset(InternetConnectA(internet, destination->host.c_str(), static_cast<INTERNET_PORT>(destination->port),
                                        "", "", INTERNET_SERVICE_HTTP, 0, 0));
  if (!hop.connection) return hop;
  hop.failure = TransportOutcome::NoRequest;
  hop.request.reset(HttpOpenRequestA(hop.connection.get(), wire.method.c_str(), wire.target.c_str(), "HTTP/1.1",
                                     nullptr, nullptr, requestFlags(wire), 0));
  if (!hop.request) return hop;
  // A plain-http request has no certificate: what the stack answers there is not looked at.
  setNumber(hop.request.get(), INTERNET_OPTION_SECURITY_FLAGS, ignoredSecurityErrors);
  if (!send(hop.request.get(), wire, headerText(wire, mapped))) {
    hop.failure =
        GetLastError() == ERROR_INTERNET_CANNOT_CONNECT ? TransportOutcome::NotSent : TransportOutcome::NoResponse;
    return hop;
  }
  hop.head = rawHead(hop.request.get());
  hop.failure = TransportOutcome::NoResponse;
  return hop;
}

}  // namespace

TransportResponse performInetTransport(const TransportRequest& wire) {
  const RequestDeadline whole(wire.wholeTimeoutMs);
  TransportResponse response;
  Handle internet = openInternet(wire);
  if (!internet) return response;
  RedirectChain chain(wire);
  for (;;) {
    Hop hop = exchange(internet.get(), chain.current(), chain.currentFromAnswer());
    if (statusCodeOf(hop.head) == 0) {
      response.outcome = hop.failure;
      return response;
    }
    if (chain.follow(hop.head)) continue;
    response.outcome = readBody(hop.request.get(), chain.current(), response.body);
    response.rawHeaders = std::move(hop.head);
    return response;
  }
}

}  // namespace taoke
