// The TLS side of an HTTPS loopback server. On Linux the test process speaks TLS itself with a
// self-signed certificate made at test time. Under Windows there is no TLS library to link: a
// relay on the Linux side (tls_relay.py, started by scripts/test-windows.sh, its control port in
// TAOKE_TLS_RELAY_PORT) takes the TLS connections and hands their plain bytes to the server.
#pragma once

#include <memory>

#include "loopback_socket.h"
#include "server_stream.h"

namespace taoke::testing {

class TlsFront {
 public:
  // For the plain server listening at `serverPort`; throws std::runtime_error when TLS cannot be
  // offered.
  explicit TlsFront(int serverPort);
  ~TlsFront();
  TlsFront(const TlsFront&) = delete;
  TlsFront& operator=(const TlsFront&) = delete;

  // The port clients reach with TLS.
  int port() const;

  // The server's side of a connection the server accepted (it takes the socket); null when the
  // TLS handshake fails.
  std::unique_ptr<ServerStream> open(SocketId socket);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace taoke::testing
