/*
 * Resolves a host name with Winsock's getaddrinfo and returns each result's raw address bytes and
 * numeric text, in the resolver's order.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <memory>

#include "web/host_addresses.h"

namespace taoke {
namespace {

struct AddressListFreer {
  void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};

// Winsock is started once for the process and stays up while the process runs.
bool winsockStarted() {
  // The lambda runs once; a failed WSAStartup stays recorded, so every later lookup returns
  // std::nullopt without retrying.
  static const bool started = [] {
    WSADATA data{};
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

template <class Ip>
HostAddress addressOf(int family, const Ip& ip) {
  char text[INET6_ADDRSTRLEN] = {};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&ip);
  // sizeof ip gives 4 bytes for in_addr and 16 for in6_addr; a failed inet_ntop leaves the text
  // empty.
  return {std::vector<std::uint8_t>(bytes, bytes + sizeof ip), ::inet_ntop(family, &ip, text, sizeof text) ? text : ""};
}

}  // namespace

std::optional<std::vector<HostAddress>> hostAddresses(const std::string& host) {
  if (!winsockStarted()) return std::nullopt;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return std::nullopt;
  // From here the list is freed on every return path, including when push_back throws.
  const std::unique_ptr<addrinfo, AddressListFreer> list(found);
  std::vector<HostAddress> addresses;
  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    if (address->ai_family == AF_INET) {
      addresses.push_back(addressOf(AF_INET, reinterpret_cast<const sockaddr_in*>(address->ai_addr)->sin_addr));
    } else if (address->ai_family == AF_INET6) {
      addresses.push_back(addressOf(AF_INET6, reinterpret_cast<const sockaddr_in6*>(address->ai_addr)->sin6_addr));
    } else {
      // An entry of another family becomes an empty HostAddress rather than being skipped, so
      // publicAddressOf still sees it and refuses the host.
      addresses.push_back({});
    }
  }
  return addresses;
}

}  // namespace taoke
