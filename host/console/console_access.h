// Who may use the console: the holder of the console token, shown by the console's cookie (set by
// the login page) or by an "Authorization: Bearer" header; and, for a request that changes
// anything, a request from the console's own pages, not from another site the browser has open.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace taoke::host {

class ConsoleAccess {
 public:
  explicit ConsoleAccess(std::string token);

  enum class Credential { None, Cookie, Bearer };

  // How the request proves that it holds the token: its Cookie header or its Authorization header.
  Credential credential(std::string_view cookieHeader, std::string_view authorizationHeader) const;

  // Whether `token` is the console's token.
  bool isToken(std::string_view token) const;

  // The Set-Cookie value that keeps the token in the browser.
  std::string loginCookie() const;

  // A request that changes anything must name the console's own origin; one without an Origin
  // header may only come from a program that sends the token itself (a browser sends Origin with
  // every such request, and never adds an Authorization header of its own accord).
  static bool mayChange(Credential credential, std::optional<std::string_view> origin, std::string_view host);

  static constexpr std::string_view kCookieName = "taoke_console";

 private:
  std::string token_;
  std::string cookieValue_;
};

// Equal texts, compared in a time that does not depend on where they differ.
bool sameSecret(std::string_view a, std::string_view b);

}  // namespace taoke::host
