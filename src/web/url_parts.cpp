/*
 * Splits an absolute http or https URL into its scheme, host, port and target, checking each part
 * as it goes, and gives the Host line form and the wire form of a target. The positions that
 * findText and findLastText return are used here as counted from 1, with 0 meaning the text was
 * not found. The authority is cut at the first '/', '?' or '#'. User information is then dropped,
 * and the port is read after a closing ']' or after the last ':'.
 */
#include "web/url_parts.h"

#include <algorithm>

#include "util/gbk_text.h"
#include "util/url_encoding.h"

namespace taoke {

namespace {

// Excludes the space, DEL and every byte from 0x80 up, so a GBK lead byte never counts as plain.
bool isPlainAscii(unsigned char byte) { return byte > 0x20 && byte < 0x7F; }

}  // namespace

std::optional<int> portNumber(std::string_view digits) {
  constexpr int highestPort = 65535;
  if (digits.empty()) return std::nullopt;
  int port = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + (c - '0');
    // The check runs after each digit, so a long run such as "99999999999" is refused before the
    // int can overflow; "0080" gives 80.
    if (port > highestPort) return std::nullopt;
  }
  // "0" and "000" are refused, since no port is 0.
  if (port == 0) return std::nullopt;
  return port;
}

bool holdsControlCharacter(std::string_view url) {
  for (unsigned char byte : url)
    if (byte < 0x20 || byte == 0x7F) return true;
  return false;
}

std::optional<UrlParts> splitUrl(std::string_view url) {
  if (holdsControlCharacter(url)) return std::nullopt;
  UrlParts parts;
  std::string_view rest;
  if (startsWithText(url, "https://", true)) {
    parts.secure = true;
    parts.port = 443;
    rest = url.substr(8);
  } else if (startsWithText(url, "http://", true)) {
    rest = url.substr(7);
  } else {
    return std::nullopt;
  }

  // The authority ends at the first '/', '?' or '#'.
  std::size_t authorityEnd = rest.size();
  for (std::string_view mark : {"/", "?", "#"}) {
    const int at = findText(rest, mark);
    if (at > 0) authorityEnd = std::min(authorityEnd, static_cast<std::size_t>(at - 1));
  }
  std::string_view authority = rest.substr(0, authorityEnd);
  std::string_view target = rest.substr(authorityEnd);
  if (const int fragment = findText(target, "#"); fragment > 0) target = target.substr(0, fragment - 1);

  // User information before '@' is not part of the destination.
  if (const int at = findLastText(authority, "@", authority.size()); at > 0) authority = authority.substr(at);
  std::string_view host = authority;
  std::size_t portColon = std::string_view::npos;
  if (startsWithText(authority, "[")) {
    const int close = findText(authority, "]");
    // A close at 2 or less means "[]" or no ']' at all; host keeps the brackets, as in "[::1]".
    if (close <= 2) return std::nullopt;
    host = authority.substr(0, close);
    if (static_cast<std::size_t>(close) < authority.size()) {
      // Only ':' may follow ']': "[::1]x" is refused, and "[::1]:8080" gives port 8080.
      if (authority[close] != ':') return std::nullopt;
      portColon = close;
    }
  } else if (const int colon = findLastText(authority, ":", authority.size()); colon > 0) {
    // With the last colon, "h:8080" gives host "h" and the port digits "8080", while "h:" gives
    // empty digits and is refused.
    host = authority.substr(0, colon - 1);
    portColon = colon - 1;
  }
  if (portColon != std::string_view::npos) {
    const std::optional<int> port = portNumber(authority.substr(portColon + 1));
    if (!port) return std::nullopt;
    parts.port = *port;
  }
  if (host.empty()) return std::nullopt;
  for (unsigned char byte : host)
    if (!isPlainAscii(byte)) return std::nullopt;
  parts.host = std::string(host);

  if (target.empty()) {
    parts.target = "/";
  } else if (target.front() == '?') {
    // A bare query is given a leading "/": "?a=1" becomes "/?a=1".
    parts.target = "/" + std::string(target);
  } else {
    parts.target = std::string(target);
  }
  return parts;
}

std::string hostWithPort(std::string_view host, int port, bool secure) {
  std::string text(host);
  // ("a.com", 8080, false) gives "a.com:8080"; ("a.com", 443, true) gives "a.com".
  if (port == (secure ? 443 : 80)) return text;
  text += ':';
  text += std::to_string(port);
  return text;
}

std::string wireTarget(std::string_view target) {
  std::string wire;
  for (std::size_t at = 0; at < target.size();) {
    const std::size_t length = gbkCharLength(target, at);
    const std::string_view character = target.substr(at, length);
    // gbkCharLength keeps a two-byte GBK character whole, so it is encoded as one character. '%'
    // is plain, so text that is already encoded passes through unchanged.
    if (length == 1 && isPlainAscii(static_cast<unsigned char>(character[0]))) {
      wire += character;
    } else {
      wire += urlEncode(character, false, true);
    }
    at += length;
  }
  return wire;
}

}  // namespace taoke
