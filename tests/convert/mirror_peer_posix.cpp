#include "mirror_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace taoke::test {
namespace {

// A listener on 127.0.0.1, on the given port or, for 0, on an ephemeral one (written back); the
// scenario's TAOKE_CONNECT_TO entry sends the mirror client's 127.0.0.1:19730 there. The socket is
// not handed to the programs a test starts, which would keep the port after the peer stops.
int listenOnPort(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Its connections inherit SO_REUSEADDR, so a restarted peer can listen on the port while they
  // close.
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("mirror peer cannot listen");
  }
  port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

MirrorPeer::MirrorPeer(int port) : port_(port), listener_(listenOnPort(port_)), thread_([this] { serve(); }) {}

std::string MirrorPeer::connectToEntry() const {
  return "127.0.0.1:19730:127.0.0.1:" + std::to_string(port_);
}

MirrorPeer::~MirrorPeer() {
  stopping_ = true;
  thread_.join();
  close(listener_);
}

void MirrorPeer::serve() {
  std::vector<pollfd> fds{{listener_, POLLIN, 0}};
  while (!stopping_) {
    if (poll(fds.data(), fds.size(), 50) <= 0) continue;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
      if (fds[i].fd == listener_) {
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) fds.push_back({client, POLLIN, 0});
        continue;
      }
      char buffer[65536];
      const ssize_t got = recv(fds[i].fd, buffer, sizeof buffer, 0);
      if (got > 0) {
        std::lock_guard lock(mutex_);
        bytes_.append(buffer, static_cast<std::size_t>(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
      }
    }
    std::erase_if(fds, [](const pollfd& fd) { return fd.fd < 0; });
    for (auto& fd : fds) fd.revents = 0;
  }
  for (std::size_t i = 1; i < fds.size(); ++i) close(fds[i].fd);
}

std::string MirrorPeer::received(std::size_t expectedBytes, std::chrono::milliseconds wait) const {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (bytes_.size() >= expectedBytes && expectedBytes > 0) return bytes_;
      if (std::chrono::steady_clock::now() > deadline) return bytes_;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace taoke::test
