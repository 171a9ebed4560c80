/*
 * POSIX sockets serve the loopback server, with SocketId holding a file descriptor. Listening
 * binds port 0 so the system picks a free port, which getsockname reads back. MSG_NOSIGNAL turns a
 * send to a peer that has gone into an error rather than SIGPIPE. A zero linger makes close send a
 * reset, and SHUT_WR sends the end of the stream before closing.
 */
#include "loopback_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace taoke::testing {

namespace {

sockaddr_in loopbackAddress(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  return address;
}

int fd(SocketId socket) { return static_cast<int>(socket); }

}  // namespace

SocketId listenOnLoopback(int& port) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  const int on = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address = loopbackAddress(0);
  socklen_t length = sizeof address;
  // Because the checks short-circuit, the first failing call skips the rest. Any failure closes
  // the descriptor and throws.
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 16) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (listener >= 0) ::close(listener);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  // The port is read back from getsockname in network byte order and converted here.
  port = ntohs(address.sin_port);
  return listener;
}

SocketId connectToLoopback(int port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in address = loopbackAddress(port);
  if (socket >= 0 && ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return socket;
  if (socket >= 0) ::close(socket);
  return noSocket;
}

bool waitReadable(SocketId socket, int timeoutMs) {
  pollfd ready{fd(socket), POLLIN, 0};
  return ::poll(&ready, 1, timeoutMs) > 0;
}

SocketId acceptOn(SocketId listener) {
  const int socket = ::accept(fd(listener), nullptr, nullptr);
  return socket < 0 ? noSocket : socket;
}

long sendSome(SocketId socket, const char* data, int size) { return ::send(fd(socket), data, size, MSG_NOSIGNAL); }

long receiveSome(SocketId socket, char* buffer, int size) { return ::recv(fd(socket), buffer, size, 0); }

void resetSocket(SocketId socket) {
  // Linger on with a 0 s timeout makes close drop unsent data and send a TCP reset instead of a
  // FIN.
  const linger abort{1, 0};
  ::setsockopt(fd(socket), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  ::close(fd(socket));
}

// Shutting down the write side first means the peer reads the end of the stream even while its own
// data is still arriving.
void finishSocket(SocketId socket) {
  ::shutdown(fd(socket), SHUT_WR);
  ::close(fd(socket));
}

void closeSocket(SocketId socket) { ::close(fd(socket)); }

}  // namespace taoke::testing
