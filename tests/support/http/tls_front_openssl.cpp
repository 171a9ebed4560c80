/*
 * Linux TLS front: the test process runs TLS itself on each socket the plain server accepts, using
 * a context from selfSignedServerContext, so the TLS port is the server's own port. open performs
 * the handshake and wraps the socket and SSL object in a TlsStream that frees both.
 */
#include "tls_front.h"

#include <sys/socket.h>

#include <openssl/ssl.h>

#include <algorithm>
#include <csignal>
#include <utility>

#include "self_signed_certificate.h"

namespace taoke::testing {

namespace {

constexpr int handshakeLimitSeconds = 5;

class TlsStream : public ServerStream {
 public:
  TlsStream(SocketId socket, SSL* tls) : socket_(socket), tls_(tls) {}
  ~TlsStream() override {
    if (tls_ != nullptr) SSL_free(tls_);
    if (socket_ != noSocket) closeSocket(socket_);
  }

  bool sendAll(std::string_view bytes) override {
    for (std::size_t done = 0; done < bytes.size();) {
      const int piece = static_cast<int>(std::min<std::size_t>(bytes.size() - done, 1 << 16));
      const int sent = SSL_write(tls_, bytes.data() + done, piece);
      if (sent <= 0) return false;
      done += static_cast<std::size_t>(sent);
    }
    return true;
  }

  long receive(char* buffer, int size, int timeoutMs) override {
    // Bytes OpenSSL has already decrypted wait in its buffer, not on the socket, so polling is
    // skipped while SSL_pending reports any.
    if (SSL_pending(tls_) == 0 && !waitReadable(socket_, timeoutMs)) return -1;
    return SSL_read(tls_, buffer, size);
  }

  void reset() override {
    // No SSL_shutdown here, so no TLS close alert is sent before the reset.
    SSL_free(std::exchange(tls_, nullptr));
    resetSocket(std::exchange(socket_, noSocket));
  }

  void finish() override {
    // SSL_shutdown sends the TLS close alert before finishSocket ends the TCP stream.
    SSL_shutdown(tls_);
    SSL_free(std::exchange(tls_, nullptr));
    finishSocket(std::exchange(socket_, noSocket));
  }

 private:
  SocketId socket_;
  SSL* tls_;
};

}  // namespace

struct TlsFront::State {
  int port;
  SSL_CTX* context;
};

TlsFront::TlsFront(int serverPort) : state_(new State{serverPort, selfSignedServerContext()}) {
  // A client that hangs up while TLS bytes are written must not end the test process.
  std::signal(SIGPIPE, SIG_IGN);
}

TlsFront::~TlsFront() = default;

int TlsFront::port() const { return state_->port; }

std::unique_ptr<ServerStream> TlsFront::open(SocketId socket) {
  SSL* tls = SSL_new(state_->context);
  SSL_set_fd(tls, static_cast<int>(socket));
  // The receive timeout bounds each read of the handshake to 5 seconds, so a client that stalls
  // cannot hang SSL_accept.
  const timeval limit{handshakeLimitSeconds, 0};
  ::setsockopt(static_cast<int>(socket), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  if (SSL_accept(tls) != 1) {
    SSL_free(tls);
    closeSocket(socket);
    return nullptr;
  }
  return std::make_unique<TlsStream>(socket, tls);
}

}  // namespace taoke::testing
