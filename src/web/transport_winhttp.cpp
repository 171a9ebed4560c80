// The transport on the WinHTTP functions: a session, a connection and a request per call, closed
// when it ends; certificate errors ignored; redirects and the session's own cookies as the
// request asks; the body bounded by maxBodyBytes.
#include <windows.h>
#include <winhttp.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "util/code_page.h"
#include "util/gbk_text.h"
#include "util/wide_text_win.h"
#include "web/body_pieces.h"
#include "web/connect_to.h"
#include "web/headers.h"
#include "web/proxy_list.h"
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

bool hasHeader(const std::vector<std::string>& lines, std::string_view name) {
  for (const std::string& line : lines)
    if (isHeaderLineNamed(line, name)) return true;
  return false;
}

bool setNumber(HINTERNET handle, DWORD option, DWORD value) {
  return WinHttpSetOption(handle, option, &value, sizeof value) != FALSE;
}

// The session: through the proxy that the request's proxy text names for its scheme ("http=" entries
// serve http URLs only), else a direct connection. No agent name: the engine's own User-Agent line
// is the one that goes out.
Handle openSession(const TransportRequest& request) {
  const std::wstring proxy = wideText(proxyForScheme(request.proxy, request.secure ? "https" : "http"));
  Handle session(proxy.empty()
                     ? WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                   WINHTTP_NO_PROXY_BYPASS, 0)
                     : WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy.c_str(), WINHTTP_NO_PROXY_BYPASS, 0));
  if (session && !WinHttpSetTimeouts(session.get(), request.connectTimeoutMs, request.connectTimeoutMs,
                                     request.stallTimeoutMs, request.stallTimeoutMs)) {
    return nullptr;
  }
  return session;
}

bool setCredentials(HINTERNET request, DWORD target, const std::string& user, const std::string& password) {
  if (user.empty()) return true;
  return WinHttpSetCredentials(request, target, WINHTTP_AUTH_SCHEME_BASIC, wideText(user).c_str(), wideText(password).c_str(),
                               nullptr) != FALSE;
}

// Credentials, certificate errors, cookies and redirects, as the request asks.
bool setSwitches(HINTERNET handle, const TransportRequest& request) {
  DWORD disabled = 0;
  // The session's cookies carry only what the call's own redirects set, and only when the
  // engine's lines send no cookies of their own.
  if (!request.carryRedirectCookies || hasHeader(request.headerLines, "Cookie")) disabled |= WINHTTP_DISABLE_COOKIES;
  if (!request.followRedirects) disabled |= WINHTTP_DISABLE_REDIRECTS;
  return setCredentials(handle, WINHTTP_AUTH_TARGET_SERVER, request.serverUser, request.serverPassword) &&
         setCredentials(handle, WINHTTP_AUTH_TARGET_PROXY, request.proxyUser, request.proxyPassword) &&
         setNumber(handle, WINHTTP_OPTION_SECURITY_FLAGS, ignoredCertificateErrors) &&
         setNumber(handle, WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, maxRedirects) &&
         (disabled == 0 || setNumber(handle, WINHTTP_OPTION_DISABLE_FEATURE, disabled));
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

// The body up to maxBodyBytes; the outcome says whether it came whole.
TransportOutcome readBody(HINTERNET request, Bytes& body) {
  return collectBodyPieces(
      body, readPieceBytes,
      [request](std::size_t& arrived) {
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

}  // namespace

TransportResponse performTransport(const TransportRequest& wire) {
  TransportResponse response;
  const ConnectDestination destination = connectDestination(connectToRulesFromEnvironment(), wire.host, wire.port);
  const bool mapped = destination.host != wire.host || destination.port != wire.port;

  Handle session = openSession(wire);
  if (!session) return response;
  Handle connection(WinHttpConnect(session.get(), wideText(destination.host).c_str(),
                                   static_cast<INTERNET_PORT>(destination.port), 0));
  if (!connection) return response;
  Handle request(WinHttpOpenRequest(connection.get(), wideText(wire.method).c_str(), wideText(wire.target).c_str(), nullptr,
                                    WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                    wire.secure ? WINHTTP_FLAG_SECURE : 0));
  if (!request || !setSwitches(request.get(), wire)) return response;

  response.outcome = TransportOutcome::NotSent;
  if (!addHeaders(request.get(), wire, mapped) || !send(request.get(), wire)) return response;
  response.outcome = TransportOutcome::NoResponse;
  if (!WinHttpReceiveResponse(request.get(), nullptr)) return response;
  std::string head = rawHead(request.get());
  if (statusCodeOf(head) == 0) return response;

  response.outcome = readBody(request.get(), response.body);
  if (response.outcome == TransportOutcome::Complete && bodyCutShort(request.get(), wire, head, response.body)) {
    response.outcome = TransportOutcome::BodyBroken;
  }
  response.rawHeaders = std::move(head);
  return response;
}

}  // namespace taoke
