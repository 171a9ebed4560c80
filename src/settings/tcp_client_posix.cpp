#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <time.h>

#include <cerrno>
#include <cstdint>
#include <memory>

#include "settings/tcp_client.h"

namespace taoke {

namespace {

constexpr int kConnectTimeoutMs = 2000;

struct AddressListFreer {
  void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};

bool waitFor(int fd, short events, int timeoutMs) {
  pollfd entry{fd, events, 0};
  for (;;) {
    const int ready = ::poll(&entry, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0 && (entry.revents & events) != 0 && (entry.revents & (POLLERR | POLLHUP)) == 0;
  }
}

std::int64_t nowMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The time left before the deadline; 0 once it has passed.
int millisecondsUntil(std::int64_t deadlineMs) {
  const std::int64_t left = deadlineMs - nowMs();
  return left > 0 ? static_cast<int>(left) : 0;
}

// True when the peer has closed its end: the socket reads as ended. Whatever the peer sent is
// left unread; the mirror peer's answers are not used.
bool peerHasClosed(int fd) {
  pollfd entry{fd, POLLIN | POLLRDHUP, 0};
  if (::poll(&entry, 1, 0) <= 0) return false;
  if (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) return true;
  char byte = 0;
  return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

// A connected non-blocking socket to one of the addresses, or -1.
int connectedSocket(const addrinfo& address) {
  const int fd = ::socket(address.ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  bool connected = ::connect(fd, address.ai_addr, address.ai_addrlen) == 0;
  if (!connected && errno == EINPROGRESS && waitFor(fd, POLLOUT, kConnectTimeoutMs)) {
    int error = 0;
    socklen_t length = sizeof error;
    connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
  }
  if (connected) return fd;
  ::close(fd);
  return -1;
}

}  // namespace

TcpClient::~TcpClient() { close(); }

bool TcpClient::connect(const std::string& host, std::uint16_t port) {
  close();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
  const std::unique_ptr<addrinfo, AddressListFreer> addresses(found);
  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    const int fd = connectedSocket(*address);
    if (fd >= 0) {
      socket_ = fd;
      return true;
    }
  }
  return false;
}

// Every step goes through socket_: once close() has given the number back, nothing is written on
// it, for the system may already have handed it to another connection of the process.
void TcpClient::send(std::string_view bytes) {
  if (socket_ >= 0 && peerHasClosed(static_cast<int>(socket_))) close();
  const std::int64_t deadline = nowMs() + sendTimeoutMs;
  while (socket_ >= 0 && !bytes.empty()) {
    const int fd = static_cast<int>(socket_);
    // MSG_NOSIGNAL: a peer that has closed gives EPIPE here instead of killing the process.
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && millisecondsUntil(deadline) > 0 &&
               waitFor(fd, POLLOUT, millisecondsUntil(deadline))) {
      continue;
    } else {
      close();
    }
  }
}

void TcpClient::close() {
  if (socket_ >= 0) ::close(static_cast<int>(socket_));
  socket_ = -1;
}

}  // namespace taoke
