// Where the connection of one request (one hop of a redirect chain) goes: the TCP destination
// that TAOKE_CONNECT_TO names, or, for a target taken from a web answer, a checked public address.
#pragma once

#include <optional>

#include "web/connect_to.h"
#include "web/transport.h"

namespace taoke {

// The destination of the hop. A target taken from a web answer (fromAnswer) that goes neither
// through a proxy nor through a TAOKE_CONNECT_TO mapping is connected to at the checked address of
// its host (public_address.h); std::nullopt when its host has a local address, and the hop is not
// made. What the operator configured, a proxy and the mappings are never checked.
// `tlsNeedsName`: a client that takes the TLS server name from the host it connects to (WinHTTP,
// WinInet) connects an https hop by its checked name instead, for a server that picks its site by
// that name.
std::optional<ConnectDestination> hopDestination(const TransportRequest& hop, bool fromAnswer,
                                                 bool tlsNeedsName = false);

// Whether the destination is another place than the URL's own host and port: the request then
// names the URL's server in a Host line of its own.
bool isMovedDestination(const TransportRequest& hop, const ConnectDestination& destination);

}  // namespace taoke
