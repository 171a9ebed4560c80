#include "web/public_address.h"

#include <span>

#include "web/host_addresses.h"
#include "web/local_address.h"

namespace taoke {

std::optional<std::string> publicAddressOf(const std::string& host) {
  std::string name = host;
  if (name.size() > 1 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  const std::optional<std::vector<HostAddress>> addresses = hostAddresses(name);
  if (!addresses) return std::nullopt;
  // One local address, or one of another family, is enough to refuse the host.
  for (const HostAddress& address : *addresses) {
    if (address.bytes.empty() || address.text.empty() || isLocalAddress(std::span(address.bytes))) return std::nullopt;
  }
  if (addresses->empty()) return std::nullopt;
  return addresses->front().text;
}

}  // namespace taoke
