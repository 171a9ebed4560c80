// Which addresses count as local for a destination taken from a web answer.
#include "web/local_address.h"

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#endif
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "support/case_name.h"

namespace taoke {
namespace {

// One case: a printable address, and whether isLocalAddress should count its bytes as local.
struct AddressCase {
  const char* name;
  const char* address;
  bool local;
};

void PrintTo(const AddressCase& c, std::ostream* out) { *out << c.name; }

// Turns address text into network-order bytes with inet_pton. The result is four bytes if the text
// parses as IPv4, sixteen if it parses as IPv6, and empty if neither parse succeeds.
std::vector<std::uint8_t> bytesOfAddress(const char* text) {
  std::vector<std::uint8_t> bytes(16);
  if (inet_pton(AF_INET, text, bytes.data()) == 1) bytes.resize(4);
  else if (inet_pton(AF_INET6, text, bytes.data()) != 1) bytes.clear();
  return bytes;
}

class LocalAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(LocalAddress, IsRecognised) {
  const std::vector<std::uint8_t> bytes = bytesOfAddress(GetParam().address);
  // An empty vector means the case's text itself does not parse, which is a broken case rather
  // than a non-local address. The test therefore stops here instead of calling isLocalAddress with
  // no bytes.
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(isLocalAddress(bytes), GetParam().local);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalAddress,
    ::testing::Values(AddressCase{"Loopback", "127.0.0.1", true}, AddressCase{"LoopbackRange", "127.255.0.9", true},
                      AddressCase{"Unspecified", "0.0.0.0", true}, AddressCase{"ThisNetwork", "0.1.2.3", true},
                      AddressCase{"Private10", "10.20.30.40", true}, AddressCase{"Private172Low", "172.16.0.1", true},
                      AddressCase{"Private172High", "172.31.255.255", true},
                      AddressCase{"Public172BelowRange", "172.15.255.255", false},
                      AddressCase{"Public172AboveRange", "172.32.0.1", false},
                      AddressCase{"Private192", "192.168.1.1", true}, AddressCase{"LinkLocal", "169.254.169.254", true},
                      AddressCase{"CarrierGradeNatLow", "100.64.0.1", true},
                      AddressCase{"CarrierGradeNatHigh", "100.127.255.254", true},
                      AddressCase{"PublicBelowCarrierGradeNat", "100.63.255.255", false},
                      AddressCase{"PublicAboveCarrierGradeNat", "100.128.0.1", false},
                      AddressCase{"Multicast", "224.0.0.1", true}, AddressCase{"Broadcast", "255.255.255.255", true},
                      AddressCase{"PublicIpv4", "8.8.8.8", false}, AddressCase{"PublicIpv4Jd", "111.13.149.108", false},
                      AddressCase{"Ipv6Loopback", "::1", true}, AddressCase{"Ipv6Unspecified", "::", true},
                      AddressCase{"Ipv6UniqueLocal", "fd12:3456::1", true}, AddressCase{"Ipv6UniqueLocalFc", "fc00::1", true},
                      AddressCase{"Ipv6LinkLocal", "fe80::1", true}, AddressCase{"Ipv6LinkLocalHigh", "febf::1", true},
                      AddressCase{"Ipv6Multicast", "ff02::1", true},
                      AddressCase{"Ipv4MappedLoopback", "::ffff:127.0.0.1", true},
                      AddressCase{"Ipv4MappedPrivate", "::ffff:192.168.0.1", true},
                      AddressCase{"Ipv4MappedPublic", "::ffff:8.8.8.8", false},
                      AddressCase{"Ipv4Compatible", "::127.0.0.1", true},
                      AddressCase{"PublicIpv6", "2001:4860:4860::8888", false},
                      AddressCase{"Ipv6SiteLocal", "fec0::1", true}),
    CaseName());

}  // namespace
}  // namespace taoke
