// The addresses a host name resolves to, as the system's resolver gives them. One implementation per
// platform.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace taoke {

struct HostAddress {
  std::vector<std::uint8_t> bytes;  // 4 (IPv4) or 16 (IPv6) bytes; empty for another family
  std::string text;                 // the numeric text of an IPv4 or IPv6 address
};

// Every address of the host (a name or an address literal without brackets), in the resolver's
// order; std::nullopt when it does not resolve.
std::optional<std::vector<HostAddress>> hostAddresses(const std::string& host);

}  // namespace taoke
