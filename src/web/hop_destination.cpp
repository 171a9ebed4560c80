/*
 * Chooses where one hop connects: the destination the environment's connect-to rules give, or, for
 * a target taken from an answer, the address publicAddressOf has checked.
 */
#include "web/hop_destination.h"

#include "web/proxy_list.h"
#include "web/public_address.h"

namespace taoke {

std::optional<ConnectDestination> hopDestination(const TransportRequest& hop, bool fromAnswer, bool tlsNeedsName) {
  const ConnectDestination mapped = connectDestination(connectToRulesFromEnvironment(), hop.host, hop.port);
  const bool throughProxy = !proxyForScheme(hop.proxy, hop.secure ? "https" : "http").empty();
  // A hop not from an answer, one through a proxy, or one the rules move keeps the mapped
  // destination without a check.
  if (!fromAnswer || throughProxy || isMovedDestination(hop, mapped)) return mapped;
  std::optional<std::string> address = publicAddressOf(hop.host);
  if (!address) return std::nullopt;
  // The host has been checked even here; a refused host has already stopped the hop before its
  // name is used.
  if (tlsNeedsName && hop.secure) return mapped;
  return ConnectDestination{std::move(*address), hop.port};
}

bool isMovedDestination(const TransportRequest& hop, const ConnectDestination& destination) {
  return destination.host != hop.host || destination.port != hop.port;
}

}  // namespace taoke
