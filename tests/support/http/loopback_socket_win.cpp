/*
 * Windows (Winsock) version of the loopback socket helpers used by the test HTTP servers. A
 * SocketId carries the SOCKET value by cast, with INVALID_SOCKET mapped to noSocket. The functions
 * that create sockets start Winsock first. listenOnLoopback picks a free port and reports it, and
 * the rest are thin wrappers over single Winsock calls.
 */
#include "loopback_socket.h"

#include <winsock2.h>

#include <stdexcept>

namespace taoke::testing {

namespace {

// Winsock is started once for the test process and left running until it ends.
void startWinsock() {
  // A function-local static runs its initialiser once, so WSAStartup is called at most once; a
  // failed start is remembered and every later call throws.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started) throw std::runtime_error("cannot start Winsock");
}

sockaddr_in loopbackAddress(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<u_short>(port));
  return address;
}

SOCKET handle(SocketId socket) { return static_cast<SOCKET>(socket); }

// Mapping INVALID_SOCKET to noSocket lets callers test for failure against noSocket alone.
SocketId id(SOCKET socket) { return socket == INVALID_SOCKET ? noSocket : static_cast<SocketId>(socket); }

}  // namespace

SocketId listenOnLoopback(int& port) {
  startWinsock();
  const SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  // Port 0 asks the system for any free port; getsockname below reads back the one it chose into
  // the same address.
  sockaddr_in address = loopbackAddress(0);
  int length = sizeof address;
  if (listener == INVALID_SOCKET || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 16) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // On any failed step the listener is closed before throwing, so no socket is left open.
    if (listener != INVALID_SOCKET) ::closesocket(listener);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port = ntohs(address.sin_port);
  return id(listener);
}

SocketId connectToLoopback(int port) {
  startWinsock();
  const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  const sockaddr_in address = loopbackAddress(port);
  if (socket != INVALID_SOCKET &&
      ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    return id(socket);
  }
  if (socket != INVALID_SOCKET) ::closesocket(socket);
  return noSocket;
}

bool waitReadable(SocketId socket, int timeoutMs) {
  WSAPOLLFD ready{handle(socket), POLLRDNORM, 0};
  return ::WSAPoll(&ready, 1, timeoutMs) > 0;
}

SocketId acceptOn(SocketId listener) { return id(::accept(handle(listener), nullptr, nullptr)); }

long sendSome(SocketId socket, const char* data, int size) { return ::send(handle(socket), data, size, 0); }

long receiveSome(SocketId socket, char* buffer, int size) { return ::recv(handle(socket), buffer, size, 0); }

// Linger on with a zero timeout makes closesocket abort the connection, so the peer sees a reset
// rather than an orderly end.
void resetSocket(SocketId socket) {
  const linger abort{1, 0};
  ::setsockopt(handle(socket), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof abort);
  ::closesocket(handle(socket));
}

// Shutting down the send side first sends the end of the stream, so the peer reads 0 before the
// socket closes.
void finishSocket(SocketId socket) {
  ::shutdown(handle(socket), SD_SEND);
  ::closesocket(handle(socket));
}

void closeSocket(SocketId socket) { ::closesocket(handle(socket)); }

}  // namespace taoke::testing
