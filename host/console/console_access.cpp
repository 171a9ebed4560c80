/*
 * Checks console requests against one token, given either as a Bearer authorization header or as a
 * cookie carrying the token percent-encoded. It also decides whether a request may change anything
 * by comparing its Origin with its Host. The constructor encodes the cookie value once:
 * loginCookie hands it out, and credential compares what comes back against it. An empty token
 * accepts no credential at all.
 */
#include "host/console/console_access.h"

#include <cctype>
#include <cstdio>

namespace taoke::host {

namespace {

// The token as a cookie value: every byte but letters and digits percent-encoded, so any token
// fits in a cookie.
std::string cookieValueOf(std::string_view token) {
  // For example, "a b" becomes "a%20b"; `escaped` holds the three characters "%XX" plus the
  // terminator.
  std::string value;
  for (const char c : token) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      value += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      value += escaped;
    }
  }
  return value;
}

// Only spaces and tabs are stripped.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

bool sameSecret(std::string_view a, std::string_view b) {
  // A size mismatch sets a difference from the start, and the shorter input is padded with zeros.
  // The loop covers the longer length rather than stopping at the first differing byte.
  unsigned char difference = a.size() == b.size() ? 0 : 1;
  const std::size_t length = a.size() > b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    difference |= static_cast<unsigned char>(x ^ y);
  }
  return difference == 0;
}

ConsoleAccess::ConsoleAccess(std::string token) : token_(std::move(token)), cookieValue_(cookieValueOf(token_)) {}

// An empty configured token matches nothing, not even an empty input.
bool ConsoleAccess::isToken(std::string_view token) const { return !token_.empty() && sameSecret(token, token_); }

ConsoleAccess::Credential ConsoleAccess::credential(std::string_view cookieHeader,
                                                    std::string_view authorizationHeader) const {
  if (token_.empty()) return Credential::None;
  const std::string_view authorization = trimmed(authorizationHeader);
  constexpr std::string_view kBearer = "Bearer ";
  // The size must be strictly greater than "Bearer ", so a bare "Bearer " fails. The scheme word
  // is compared without case and the token after trimming.
  if (authorization.size() > kBearer.size() && equalsIgnoringCase(authorization.substr(0, kBearer.size()), kBearer) &&
      sameSecret(trimmed(authorization.substr(kBearer.size())), token_))
    return Credential::Bearer;
  // Cookie: name=value; name=value
  std::string_view rest = cookieHeader;
  while (!rest.empty()) {
    const std::size_t end = rest.find(';');
    const std::string_view pair = trimmed(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const std::size_t equals = pair.find('=');
    // Pairs without '=' or with another name are skipped, so a later cookie of the right name is
    // still checked.
    if (equals == std::string_view::npos || trimmed(pair.substr(0, equals)) != kCookieName) continue;
    if (sameSecret(trimmed(pair.substr(equals + 1)), cookieValue_)) return Credential::Cookie;
  }
  return Credential::None;
}

std::string ConsoleAccess::loginCookie() const {
  return std::string(kCookieName) + "=" + cookieValue_ + "; Path=/; HttpOnly; SameSite=Strict";
}

bool ConsoleAccess::mayChange(Credential credential, std::optional<std::string_view> origin,
                              std::string_view hostHeader) {
  // With no Origin header, only a Bearer credential may make changes; a cookie alone is refused.
  if (!origin) return credential == Credential::Bearer;
  const std::string_view host = trimmed(hostHeader);
  const std::string_view named = trimmed(*origin);
  if (host.empty()) return false;
  for (const std::string_view scheme : {std::string_view("http://"), std::string_view("https://")})
    if (named.size() == scheme.size() + host.size() && named.substr(0, scheme.size()) == scheme &&
        equalsIgnoringCase(named.substr(scheme.size()), host))
      return true;
  return false;
}

}  // namespace taoke::host
