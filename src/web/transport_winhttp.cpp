// The transport on the WinHTTP functions: a session per call and a connection and request per hop,
// closed when they end; certificate errors ignored; the body bounded by maxBodyBytes. WinHTTP's own
// redirects and cookies are switched off: the redirects are followed here (RedirectChain), each hop
// to the destination that hopDestination names, and the cookies they set go on to the next hops
// only. The whole chain ends at the request's whole time-out: each receive waits at most the time
// left of it.
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "util/code_page.h"
#include "util/gbk_text.h"
#include "util/wide_text_win.h"
#include "web/body_pieces.h"
#include "web/connect_to.h"
#include "web/headers.h"
#include "web/hop_destination.h"
#include "web/proxy_list.h"
#include "web/redirect_chain.h"
#include "web/request_deadline.h"
#include "web/transport.h"

namespace taoke {

namespace {

// Unknown certificate authority, wrong certificate usage, name mismatch, expired or not yet valid.
constexpr DWORD ignoredCertificateErrors = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_WRONG_USAGE |
                                           SECURITY_FLAG_IGNORE_CERT_CN_INVALID |
                                           SECURITY_FLAG_IGNORE_CERT_DATE_INVALID;
static_assert(ignoredCertificateErrors == 0x3300);

// The body is read in pieces of at most this size.
constexpr DWORD readPieceBytes = 64 * 1024;

struct HandleCloser {
  void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

bool setNumber(HINTERNET handle, DWORD option, DWORD value) {
  return WinHttpSetOption(handle, option, &value, sizeof value) != FALSE;
}

// The time left of the request's whole time-out.
int timeLeftMs(const TransportRequest& request) { return withinRequestDeadline(request.wholeTimeoutMs); }

// The session: through the proxy that the request's proxy text names for its scheme ("http=" entries
// serve http URLs only), else a direct connection. No agent name: the engine's own User-Agent line
// is the one that goes out.
Handle openSession(const TransportRequest& request) {
  const std::wstring proxy = wideText(proxyForScheme(request.proxy, request.secure ? "https" : "http"));
  return Handle(proxy.empty() ? WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                            WINHTTP_NO_PROXY_BYPASS, 0)
                              : WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy.c_str(),
                                            WINHTTP_NO_PROXY_BYPASS, 0));
}

bool setTimeouts(HINTERNET session, const TransportRequest& request) {
  // 0 would mean no time-out at all.
  const int left = std::max(timeLeftMs(request), 1);
  const int connect = std::min(request.connectTimeoutMs, left);
  const int stall = std::min(request.stallTimeoutMs, left);
  return WinHttpSetTimeouts(session, connect, connect, stall, stall) != FALSE;
}

bool setCredentials(HINTERNET request, DWORD target, const std::string& user, const std::string& password) {
  if (user.empty()) return true;
  return WinHttpSetCredentials(request, target, WINHTTP_AUTH_SCHEME_BASIC, wideText(user).c_str(), wideText(password).c_str(),
                               nullptr) != FALSE;
}

// Credentials and certificate errors as the request asks; WinHTTP's own cookies and redirects off.
// The failed step, or Complete.
TransportOutcome setSwitches(HINTERNET handle, const TransportRequest& request) {
  if (!setCredentials(handle, WINHTTP_AUTH_TARGET_SERVER, request.serverUser, request.serverPassword) ||
      !setCredentials(handle, WINHTTP_AUTH_TARGET_PROXY, request.proxyUser, request.proxyPassword)) {
    return TransportOutcome::CredentialsRefused;
  }
  if (!setNumber(handle, WINHTTP_OPTION_SECURITY_FLAGS, ignoredCertificateErrors)) {
    return TransportOutcome::CertificateCheckStaysOn;
  }
  if (!setNumber(handle, WINHTTP_OPTION_DISABLE_FEATURE, WINHTTP_DISABLE_COOKIES)) {
    return TransportOutcome::CookieHandlingStaysOn;
  }
  if (!setNumber(handle, WINHTTP_OPTION_DISABLE_FEATURE, WINHTTP_DISABLE_REDIRECTS)) {
    return TransportOutcome::RedirectHandlingStaysOn;
  }
  return TransportOutcome::Complete;
}

// The engine's lines in one block. A request sent to another address by TAOKE_CONNECT_TO still
// names the URL's server in its Host line (the TLS name is then the connected address; certificate
// errors are ignored anyway).
bool addHeaders(HINTERNET request, const TransportRequest& wire, bool mapped) {
  if (mapped) {
    const std::wstring host = wideText(hostHeaderLine(wire.host, wire.port, wire.secure));
    if (!WinHttpAddRequestHeaders(request, host.c_str(), static_cast<DWORD>(host.size()),
                                  WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
      return false;
    }
  }
  if (wire.headerLines.empty()) return true;
  std::string block;
  for (const std::string& line : wire.headerLines) block += (block.empty() ? "" : "\r\n") + line;
  const std::wstring text = wideText(block);
  return WinHttpAddRequestHeaders(request, text.c_str(), static_cast<DWORD>(text.size()), WINHTTP_ADDREQ_FLAG_ADD) !=
         FALSE;
}

bool send(HINTERNET request, const TransportRequest& wire) {
  if (!wire.body) return WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0);
  const DWORD length = static_cast<DWORD>(wire.body->size());
  void* data = wire.body->empty() ? WINHTTP_NO_REQUEST_DATA : const_cast<std::uint8_t*>(wire.body->data());
  return WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, data, length, length, 0);
}

// The head of the final response as GBK text: status line and header lines, each ended by "\r\n",
// then an empty line.
std::string rawHead(HINTERNET request) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                      &size, WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return "";
  std::u16string units(size / sizeof(char16_t), u'\0');
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, units.data(), &size,
                           WINHTTP_NO_HEADER_INDEX)) {
    return "";
  }
  units.resize(size / sizeof(char16_t));
  return unitsToGbk(units);
}

// The body up to maxBodyBytes; the outcome says whether it came whole. Each wait for more bytes
// lasts at most the time left of the whole request.
TransportOutcome readBody(HINTERNET request, const TransportRequest& wire, Bytes& body) {
  return collectBodyPieces(
      body, readPieceBytes,
      [request, &wire](std::size_t& arrived) {
        const int left = timeLeftMs(wire);
        if (left == 0 || !setNumber(request, WINHTTP_OPTION_RECEIVE_TIMEOUT, left)) return false;
        DWORD available = 0;
        const bool known = WinHttpQueryDataAvailable(request, &available);
        arrived = available;
        return known;
      },
      [request](std::uint8_t* into, std::size_t wanted, std::size_t& read) {
        DWORD got = 0;
        const bool done = WinHttpReadData(request, into, static_cast<DWORD>(wanted), &got);
        read = got;
        return done;
      });
}

// A body shorter than the Content-Length of its head broke off, even when the stack saw a clean end.
bool bodyCutShort(HINTERNET request, const TransportRequest& wire, const std::string& head, const Bytes& body) {
  const int code = statusCodeOf(head);
  if (wire.method == "HEAD" || code == 204 || code == 304) return false;
  DWORD length = 0;
  DWORD size = sizeof length;
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &length, &size, WINHTTP_NO_HEADER_INDEX)) {
    return false;
  }
  return body.size() < length;
}

// One hop of the chain: the response head and the open request to read the body from, or the step
// that failed.
struct Hop {
  TransportOutcome failure = TransportOutcome::Complete;
  Handle connection, request;
  std::string head;
};

Hop exchange(HINTERNET session, const TransportRequest& wire, bool fromAnswer) {
  Hop hop;
  const std::optional<ConnectDestination> destination = hopDestination(wire, fromAnswer, true);
  if (!destination || timeLeftMs(wire) == 0) {
    hop.failure = TransportOutcome::NotSent;
    return hop;
  }
  hop.failure = TransportOutcome::NoConnection;
  hop.connection.reset(WinHttpConnect(session, wideText(destination->host).c_str(),
                                      static_cast<INTERNET_PORT>(destination->port), 0));
  if (!hop.connection) return hop;
  hop.failure = TransportOutcome::NoRequest;
  hop.request.reset(WinHttpOpenRequest(hop.connection.get(), wideText(wire.method).c_str(), wideText(wire.target).c_str(),
                                       nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                       wire.secure ? WINHTTP_FLAG_SECURE : 0));
  if (!hop.request) return hop;
  hop.failure = setSwitches(hop.request.get(), wire);
  if (hop.failure != TransportOutcome::Complete) return hop;
  hop.failure = TransportOutcome::HeadersRefused;
  if (!addHeaders(hop.request.get(), wire, isMovedDestination(wire, *destination))) return hop;
  hop.failure = TransportOutcome::NotSent;
  if (!send(hop.request.get(), wire)) return hop;
  hop.failure = TransportOutcome::NoResponse;
  if (!WinHttpReceiveResponse(hop.request.get(), nullptr)) return hop;
  hop.head = rawHead(hop.request.get());
  if (statusCodeOf(hop.head) != 0) hop.failure = TransportOutcome::Complete;
  return hop;
}

}  // namespace

TransportResponse performTransport(const TransportRequest& wire) {
  const RequestDeadline whole(wire.wholeTimeoutMs);
  TransportResponse response;
  Handle session = openSession(wire);
  if (!session) return response;
  response.outcome = TransportOutcome::TimeoutsRefused;
  if (!setTimeouts(session.get(), wire)) return response;
  RedirectChain chain(wire);
  for (;;) {
    Hop hop = exchange(session.get(), chain.current(), chain.currentFromAnswer());
    if (hop.failure != TransportOutcome::Complete) {
      response.outcome = hop.failure;
      return response;
    }
    if (chain.follow(hop.head)) continue;
    response.outcome = readBody(hop.request.get(), chain.current(), response.body);
    if (response.outcome == TransportOutcome::Complete &&
        bodyCutShort(hop.request.get(), chain.current(), hop.head, response.body)) {
      response.outcome = TransportOutcome::BodyBroken;
    }
    response.rawHeaders = std::move(hop.head);
    return response;
  }
}

}  // namespace taoke
