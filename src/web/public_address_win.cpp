/*
 * Resolves a host with Winsock and returns the first address as text only when every address the
 * name resolves to is public. The check runs on the same resolved list the text comes from, so the
 * returned text is an address that has been checked.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdint>
#include <memory>
#include <span>

#include "web/local_address.h"
#include "web/public_address.h"

namespace taoke {

namespace {

struct AddressListFreer {
  void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};

// Winsock is started once for the process and stays up while the process runs.
bool winsockStarted() {
  static const bool started = [] {
    WSADATA data{};
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

// The address as numeric text; std::nullopt when it is local or of another family.
std::optional<std::string> publicText(const sockaddr* address) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address->sa_family == AF_INET) {
    const in_addr& ip = reinterpret_cast<const sockaddr_in*>(address)->sin_addr;
    // The address bytes are read in place in network order, the layout isLocalAddress expects.
    if (isLocalAddress(std::span(reinterpret_cast<const std::uint8_t*>(&ip), sizeof ip))) return std::nullopt;
    return ::inet_ntop(AF_INET, &ip, text, sizeof text) ? std::optional<std::string>(text) : std::nullopt;
  }
  if (address->sa_family == AF_INET6) {
    const in6_addr& ip = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
    if (isLocalAddress(std::span(reinterpret_cast<const std::uint8_t*>(&ip), sizeof ip))) return std::nullopt;
    return ::inet_ntop(AF_INET6, &ip, text, sizeof text) ? std::optional<std::string>(text) : std::nullopt;
  }
  // Families other than IPv4 and IPv6 are refused in the same way as local addresses.
  return std::nullopt;
}

}  // namespace

std::optional<std::string> publicAddressOf(const std::string& host) {
  std::string name = host;
  // Brackets are stripped from an IPv6 literal: [::1] becomes ::1 before resolving, and is then
  // refused as loopback.
  if (name.size() > 1 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  if (!winsockStarted()) return std::nullopt;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0) return std::nullopt;
  const std::unique_ptr<addrinfo, AddressListFreer> addresses(found);
  std::optional<std::string> first;
  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    std::optional<std::string> text = publicText(address->ai_addr);
    // One refused entry anywhere in the list refuses the whole host, even after a public first
    // address.
    if (!text) return std::nullopt;
    if (!first) first = std::move(text);
  }
  // A resolver list with no entries leaves first empty, so the host is refused.
  return first;
}

}  // namespace taoke
