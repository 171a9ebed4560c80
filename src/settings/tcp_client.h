// A TCP client socket: connects to an address, sends bytes, and forgets a connection whose peer
// has gone. One implementation per platform.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace taoke {

class TcpClient {
 public:
  TcpClient() = default;
  ~TcpClient();
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  // How long one send may take at most: a peer that does not take the bytes within it is given up.
  static constexpr int sendTimeoutMs = 2000;

  // Connects to the host (an address or a name) and port, dropping any earlier connection; true
  // when connected.
  bool connect(const std::string& host, std::uint16_t port);
  // Sends the bytes as they are. The first failure ends the connection (and the send), as does a
  // peer that has not taken all the bytes within sendTimeoutMs; later sends do nothing.
  void send(std::string_view bytes);
  void close();
  bool connected() const { return socket_ >= 0; }

 private:
  std::intptr_t socket_ = -1;
};

}  // namespace taoke
