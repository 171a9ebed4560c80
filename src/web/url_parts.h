// An absolute http or https URL split into the parts a request is made of, and the request target
// in the form it takes on the wire.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace taoke {

struct UrlParts {
  bool secure = false;  // https
  std::string host;     // as written, without user information or port
  int port = 80;
  std::string target;   // path and query, "/" when the URL has neither; no fragment
};

// Whether the text holds a control character (below 0x20, or 0x7F). Such a URL is never requested:
// the engines build header lines from the URL (the Referer), and a line end in it would start a
// header line of its own.
bool holdsControlCharacter(std::string_view url);

// The port a URL or a TAOKE_CONNECT_TO entry names: decimal digits only (leading zeros allowed)
// whose value is from 1 to 65535. std::nullopt for anything else, the empty text included: a
// number too large is refused, never wrapped into another port.
std::optional<int> portNumber(std::string_view digits);

// std::nullopt when the URL holds a control character, the scheme is not http or https (ASCII case
// ignored), the host is empty (an IPv6 address "[]" included) or holds spaces or non-ASCII bytes,
// or a ':' after the host is not followed by a port that portNumber takes.
std::optional<UrlParts> splitUrl(std::string_view url);

// The host as a Host line names the server: with ":" and the port unless it is the scheme's
// default.
std::string hostWithPort(std::string_view host, int port, bool secure);

// The target as it can stand in a request line: a space, a control character or a non-ASCII GBK
// character becomes the percent-encoded UTF-8 bytes of that character; every other byte stays.
std::string wireTarget(std::string_view target);

}  // namespace taoke
