// TAOKE_CONNECT_TO: comma-separated "HOST:PORT:CONNECT_HOST:CONNECT_PORT" entries that send the
// connection for HOST:PORT to another address (an empty HOST or PORT matches any). The URL, the
// Host header and the TLS name stay as built; only the TCP destination changes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taoke {

struct ConnectToRule {
  std::string host;         // "" matches any host
  int port = 0;             // 0 (an empty field) matches any port
  std::string connectHost;  // "" keeps the host
  int connectPort = 0;      // 0 (an empty field) keeps the port
};

// The well-formed entries of the text, in order; a malformed entry (not four fields, a port field
// that is neither empty nor a port as a URL names it (url_parts.h), spaces or control bytes) is
// left out. At most 64 entries are read.
std::vector<ConnectToRule> parseConnectTo(std::string_view text);

// The rules of the TAOKE_CONNECT_TO environment variable, read at each call.
std::vector<ConnectToRule> connectToRulesFromEnvironment();

// An entry written back as "HOST:PORT:CONNECT_HOST:CONNECT_PORT", a port of 0 as an empty field.
std::string connectToText(const ConnectToRule& rule);

// The TCP destination of a request for `host`:`port`.
struct ConnectDestination {
  std::string host;  // a bracketed IPv6 address without its brackets
  int port = 0;
};

// The destination the first rule matching `host` (ASCII case ignored) and `port` names; `host`
// and `port` themselves when no rule matches.
ConnectDestination connectDestination(const std::vector<ConnectToRule>& rules, std::string_view host, int port);

// The Host line that names the URL's server on a connection made elsewhere: "Host: " and the host,
// with ":" and the port unless it is the scheme's default (hostWithPort).
std::string hostHeaderLine(std::string_view host, int port, bool secure);

}  // namespace taoke
