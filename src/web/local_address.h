// Addresses that a destination taken from a web answer (a redirect's target, an address cut out of
// a page) must not reach: the machine itself and the networks around it. What the operator
// configured, a proxy and TAOKE_CONNECT_TO mappings are not checked.
#pragma once

#include <cstdint>
#include <span>

namespace taoke {

// Whether the address (4 bytes IPv4 or 16 bytes IPv6, in network order) is loopback, private,
// link-local, unspecified or otherwise not a public unicast address: 0/8, 10/8, 100.64/10 (carrier-
// grade NAT: the provider's side of the operator's own line, never a public service), 127/8,
// 169.254/16, 172.16/12, 192.168/16, 224/3 (multicast, reserved, broadcast); ::, ::1, fc00::/7,
// fe80::/10 and the retired site-local fec0::/10, ff00::/8, every ::/96 address (IPv4-compatible, long retired), and an IPv4-mapped
// address by its IPv4 part. An address of any other length counts as local.
bool isLocalAddress(std::span<const std::uint8_t> address);

}  // namespace taoke
