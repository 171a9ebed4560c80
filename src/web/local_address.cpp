/*
 * Classifies raw IPv4 and IPv6 addresses as local or public by their leading bytes.
 */
#include "web/local_address.h"

#include <algorithm>

namespace taoke {

namespace {

bool isLocalIpv4(std::span<const std::uint8_t> a) {
  // Masks test prefixes: for 172.31.x.x, 31 & 0xF0 is 16, so it is local, while 172.32 gives 32
  // and is public; 100.64/10 works the same way with 0xC0.
  return a[0] == 0 || a[0] == 10 || a[0] == 127 || a[0] >= 224 || (a[0] == 100 && (a[1] & 0xC0) == 64) ||
         (a[0] == 169 && a[1] == 254) || (a[0] == 172 && (a[1] & 0xF0) == 16) || (a[0] == 192 && a[1] == 168);
}

bool isLocalIpv6(std::span<const std::uint8_t> a) {
  const bool firstTenZero = std::all_of(a.begin(), a.begin() + 10, [](std::uint8_t byte) { return byte == 0; });
  // ::ffff:a.b.c.d, and ::a.b.c.d (which also covers :: and ::1).
  if (firstTenZero && a[10] == 0xFF && a[11] == 0xFF) return isLocalIpv4(a.subspan(12));
  if (firstTenZero && a[10] == 0 && a[11] == 0) return true;
  // (a[1] & 0x80) matches fe80 through feff, covering both fe80::/10 and fec0::/10.
  return (a[0] & 0xFE) == 0xFC || (a[0] == 0xFE && (a[1] & 0x80) == 0x80) || a[0] == 0xFF;
}

}  // namespace

bool isLocalAddress(std::span<const std::uint8_t> address) {
  if (address.size() == 4) return isLocalIpv4(address);
  if (address.size() == 16) return isLocalIpv6(address);
  return true;
}

}  // namespace taoke
