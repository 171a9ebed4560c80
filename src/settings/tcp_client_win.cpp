// The TCP client on Winsock: a non-blocking socket whose connect and sends wait at most two seconds
// each, and which notices a peer that has gone before it sends.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <climits>

#include "settings/tcp_client.h"

namespace taoke {

namespace {

// How long a send may wait for a peer that does not read before the connection is given up.
constexpr long kSendTimeoutMs = 2000;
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

}  // namespace

TcpClient::~TcpClient() { close(); }

bool TcpClient::connect(const char* ipv4Address, std::uint16_t port) {
  close();
  if (!winsockStarted()) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  if (::inet_pton(AF_INET, ipv4Address, &address.sin_addr) != 1) return false;
  const SOCKET socket = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (socket == INVALID_SOCKET) return false;
  u_long nonBlocking = 1;
  bool connected = ::ioctlsocket(socket, FIONBIO, &nonBlocking) == 0;
  if (connected && ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    connected = WSAGetLastError() == WSAEWOULDBLOCK && waitWritable(socket, kConnectTimeoutMs);
  }
  if (!connected) {
    ::closesocket(socket);
    return false;
  }
  socket_ = static_cast<std::intptr_t>(socket);
  return true;
}

void TcpClient::send(std::string_view bytes) {
  if (socket_ >= 0 && peerHasClosed(socketOf(socket_))) close();
  while (socket_ >= 0 && !bytes.empty()) {
    const int piece = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
    const int sent = ::send(socketOf(socket_), bytes.data(), piece, 0);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    } else if (sent == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK &&
               waitWritable(socketOf(socket_), kSendTimeoutMs)) {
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
