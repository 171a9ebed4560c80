// One accepted connection as the loopback server's script sees it: bytes in and out, with TLS
// underneath for an HTTPS server.
#pragma once

#include <memory>
#include <string_view>

#include "loopback_socket.h"

namespace taoke::testing {

class ServerStream {
 public:
  virtual ~ServerStream() = default;

  // false when the connection broke.
  virtual bool sendAll(std::string_view bytes) = 0;
  // Bytes received within `timeoutMs`: 0 at the end of the stream, below 0 on failure or timeout.
  virtual long receive(char* buffer, int size, int timeoutMs) = 0;
  // Ends the connection with a TCP reset (no TLS close).
  virtual void reset() = 0;
  // Ends the connection in order: TLS close first, then the end of the stream.
  virtual void finish() = 0;
};

// The stream of a plain TCP connection; it owns the socket.
std::unique_ptr<ServerStream> plainStream(SocketId socket);

}  // namespace taoke::testing
