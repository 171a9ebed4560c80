// The TCP client on Winsock: a non-blocking socket whose connect and sends wait at most two seconds
// each, and which notices a peer that has gone before it sends.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "settings/tcp_client.h"

namespace taoke {

namespace {

constexpr long kConnectTimeoutMs = 2000;
// What a check for a gone peer reads and drops at most; the mirror peer's answers are not used.
constexpr int kMostBytesDropped = 64 * 1024;

// Winsock is started once for the process and stays up while the process runs: stopping it in a
// DLL's unload would run inside the loader.
bool winsockStarted() {
  static const bool started = [] {
    WSADATA data{};
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

// True when the socket becomes writable within the time (connected, or room to send); a failed
// connect shows in the exception set.
bool waitWritable(SOCKET socket, long timeoutMs) {
  fd_set writable;
  fd_set failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(socket, &writable);
  FD_SET(socket, &failed);
  timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  return ::select(0, nullptr, &writable, &failed, &timeout) > 0 && FD_ISSET(socket, &writable) &&
         !FD_ISSET(socket, &failed);
}

// True when the peer has closed its end or reset the connection. Whatever it sent before is read
// and dropped, so that its closing comes into view.
bool peerHasClosed(SOCKET socket) {
  char buffer[4096];
  for (int dropped = 0; dropped < kMostBytesDropped;) {
    const int got = ::recv(socket, buffer, sizeof buffer, 0);
    if (got == 0) return true;
    if (got == SOCKET_ERROR) return WSAGetLastError() != WSAEWOULDBLOCK;
    dropped += got;
  }
  return false;
}

SOCKET socketOf(std::intptr_t handle) { return static_cast<SOCKET>(handle); }

// The time left before the deadline; 0 once it has passed.
long millisecondsUntil(ULONGLONG deadlineMs) {
  const ULONGLONG now = GetTickCount64();
  return deadlineMs > now ? static_cast<long>(deadlineMs - now) : 0;
}

struct AddressListFreer {
  void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};

// A connected non-blocking socket to the address, or INVALID_SOCKET.
SOCKET connectedSocket(const addrinfo& address) {
  const SOCKET socket = ::WSASocketW(address.ai_family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (socket == INVALID_SOCKET) return INVALID_SOCKET;
  u_long nonBlocking = 1;
  bool connected = ::ioctlsocket(socket, FIONBIO, &nonBlocking) == 0;
  if (connected && ::connect(socket, address.ai_addr, static_cast<int>(address.ai_addrlen)) != 0) {
    connected = WSAGetLastError() == WSAEWOULDBLOCK && waitWritable(socket, kConnectTimeoutMs);
  }
  if (connected) return socket;
  ::closesocket(socket);
  return INVALID_SOCKET;
}

}  // namespace

TcpClient::~TcpClient() { close(); }

bool TcpClient::connect(const std::string& host, std::uint16_t port) {
  close();
  if (!winsockStarted()) return false;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
  const std::unique_ptr<addrinfo, AddressListFreer> addresses(found);
  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    const SOCKET socket = connectedSocket(*address);
    if (socket != INVALID_SOCKET) {
      socket_ = static_cast<std::intptr_t>(socket);
      return true;
    }
  }
  return false;
}

// Every step goes through socket_: once close() has given the socket back, nothing is written on
// it, for the system may already have handed its number to another connection of the process.
void TcpClient::send(std::string_view bytes) {
  if (socket_ >= 0 && peerHasClosed(socketOf(socket_))) close();
  const ULONGLONG deadline = GetTickCount64() + sendTimeoutMs;
  while (socket_ >= 0 && !bytes.empty()) {
    const int piece = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
    const int sent = ::send(socketOf(socket_), bytes.data(), piece, 0);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    } else if (sent == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK && millisecondsUntil(deadline) > 0 &&
               waitWritable(socketOf(socket_), millisecondsUntil(deadline))) {
      continue;
    } else {
      close();
    }
  }
}

void TcpClient::close() {
  if (socket_ >= 0) ::closesocket(socketOf(socket_));
  socket_ = -1;
}

}  // namespace taoke
