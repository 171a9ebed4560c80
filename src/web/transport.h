// The one HTTP exchange under the three engines: the engines compose the request (every header
// line, the body, the switches) and the platform's HTTP client carries it out. Nothing is kept
// between calls: no connection, no cookie, no cache.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "util/gbk_text.h"

namespace taoke {

// Bodies beyond this size are not collected: one bad answer must not exhaust the memory of the
// 32-bit host. No answer of the services the plug-in talks to comes near 1 MiB.
inline constexpr std::size_t maxBodyBytes = 16u * 1024u * 1024u;
// Redirects followed within one call.
inline constexpr int maxRedirects = 10;

struct TransportRequest {
  std::string method = "GET";
  bool secure = false;
  std::string host;
  int port = 80;
  std::string target = "/";              // path and query as they go in the request line
  std::vector<std::string> headerLines;  // "Name: value", sent as they are, in order
  std::optional<Bytes> body;             // when present (even empty), sent with Content-Length
  std::string proxy;                     // proxy text (see proxy_list.h); "" for a direct connection
  std::string serverUser, serverPassword;  // Basic authentication, when a user is set
  std::string proxyUser, proxyPassword;
  bool followRedirects = true;
  // Cookies set by the answers of the call's own redirects are sent on its next hops.
  bool carryRedirectCookies = false;
  // The URL was taken from a web answer: like a redirect's target, it may not lead to a local
  // address (see hop_destination.h).
  bool targetFromAnswer = false;
  int connectTimeoutMs = 30000;  // name resolution, connect and TLS handshake
  int stallTimeoutMs = 30000;    // no byte sent or received for this long
  int wholeTimeoutMs = 30000;    // the whole request, its redirects included
};

// How far the exchange came: the failing step, or Complete. The steps before sending are those
// of a client that sets the request up piece by piece (WinHTTP); other clients use the ones they
// have.
enum class TransportOutcome {
  Complete,
  NoSession,                 // the client could not be set up
  TimeoutsRefused,           // the time-outs could not be set
  NoConnection,              // the connection to the host could not be created
  NoRequest,                 // the request could not be created
  CredentialsRefused,        // server or proxy credentials could not be set
  CertificateCheckStaysOn,   // certificate errors could not be ignored
  CookieHandlingStaysOn,     // the client's own cookie handling could not be switched off
  RedirectHandlingStaysOn,   // the client's own redirects could not be switched off
  HeadersRefused,            // the header lines were refused
  NotSent,                   // no connection, or the request could not be sent
  NoResponse,                // sent, but no complete response head came back
  BodyBroken,                // the head came back, the body broke off
  BodyTooLarge,              // the body was cut at maxBodyBytes
};

struct TransportResponse {
  TransportOutcome outcome = TransportOutcome::NoSession;
  // The head of the final response as received: status line and header lines, each ended by
  // "\r\n", then an empty line. Empty when no head came back.
  std::string rawHeaders;
  Bytes body;
};

using Transport = std::function<TransportResponse(const TransportRequest&)>;

// The platform's HTTP client (libcurl, WinHTTP, ...).
TransportResponse performTransport(const TransportRequest& request);

// The client of the WinInet-style engine: WinInet on Windows; elsewhere the same client as
// performTransport.
TransportResponse performInetTransport(const TransportRequest& request);

}  // namespace taoke
