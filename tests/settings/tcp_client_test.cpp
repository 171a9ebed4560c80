// The TCP client against a listener of the test's own on 127.0.0.1.
#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "settings/tcp_client.h"
#include "support/case_name.h"

namespace taoke {
namespace {

#if defined(_WIN32)
using Socket = SOCKET;
constexpr Socket kNoSocket = INVALID_SOCKET;
void closeSocket(Socket socket) { ::closesocket(socket); }
// The listener's own use of Winsock, whatever the client does.
void startSockets() {
  static const int started = [] {
    WSADATA data{};
    return WSAStartup(MAKEWORD(2, 2), &data);
  }();
  ASSERT_EQ(started, 0);
}
#else
using Socket = int;
constexpr Socket kNoSocket = -1;
void closeSocket(Socket socket) { ::close(socket); }
void startSockets() {}
#endif

class Listener {
 public:
  Listener() {
    startSockets();
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 1);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~Listener() {
    if (peer_ != kNoSocket) closeSocket(peer_);
    if (fd_ != kNoSocket) closeSocket(fd_);
  }
  std::uint16_t port() const { return port_; }
  void accept() { peer_ = ::accept(fd_, nullptr, nullptr); }
  std::string receive(std::size_t bytes) {
    std::string got;
    while (got.size() < bytes) {
      char buffer[256];
      const int n = static_cast<int>(::recv(peer_, buffer, sizeof buffer, 0));
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }
  void hangUp() {
    closeSocket(peer_);
    peer_ = kNoSocket;
  }
  // Ends the connection with a TCP reset.
  void reset() {
    linger abort{1, 0};
    ::setsockopt(peer_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof abort);
    hangUp();
  }
  void stopListening() {
    closeSocket(fd_);
    fd_ = kNoSocket;
  }

 private:
  Socket fd_ = kNoSocket;
  Socket peer_ = kNoSocket;
  std::uint16_t port_ = 0;
};

TEST(TcpClient, SendsTheBytesAsTheyAre) {
  Listener listener;
  TcpClient client;
  ASSERT_TRUE(client.connect("127.0.0.1", listener.port()));
  listener.accept();
  client.send("早安\r\n");
  EXPECT_EQ(listener.receive(6), "早安\r\n");
}

TEST(TcpClient, ConnectWithoutListenerFails) {
  std::uint16_t port = 0;
  {
    Listener closed;
    port = closed.port();
  }
  TcpClient client;
  EXPECT_FALSE(client.connect("127.0.0.1", port));
  EXPECT_FALSE(client.connected());
  client.send("nothing");
}

// Writing to a closed connection would raise SIGPIPE and end the host's process.
TEST(TcpClient, PeerThatHasGoneAwayMakesSendsDoNothing) {
  Listener listener;
  TcpClient client;
  ASSERT_TRUE(client.connect("127.0.0.1", listener.port()));
  listener.accept();
  listener.hangUp();
  listener.stopListening();
  for (int i = 0; i < 5; ++i) client.send(std::string(100000, 'x'));
  EXPECT_FALSE(client.connected());
}

TEST(TcpClient, ConnectsToAHostName) {
  Listener listener;
  TcpClient client;
  ASSERT_TRUE(client.connect("localhost", listener.port()));
  listener.accept();
  client.send("x");
  EXPECT_EQ(listener.receive(1), "x");
}

// What the peer does while a message far larger than the socket buffers is being sent.
struct MidSendCase {
  const char* name;
  void (*peer)(Listener&);
};

void PrintTo(const MidSendCase& c, std::ostream* out) { *out << c.name; }

class TcpClientMidSend : public ::testing::TestWithParam<MidSendCase> {};

// The send ends at the first failure, or once the peer has not taken the bytes within the send
// time-out, and the connection is gone: it never goes on writing on a socket number it has given
// back. The bound below is far above the time-out; before, such a send never ended.
TEST_P(TcpClientMidSend, EndsTheSendAndTheConnection) {
  Listener listener;
  // Left behind, not destroyed, should the send never end.
  auto client = std::make_shared<TcpClient>();
  ASSERT_TRUE(client->connect("127.0.0.1", listener.port()));
  listener.accept();
  std::promise<void> sent;
  std::future<void> done = sent.get_future();
  std::thread([client, finished = std::move(sent)]() mutable {
    client->send(std::string(64u * 1024u * 1024u, 'x'));
    finished.set_value();
  }).detach();
  GetParam().peer(listener);
  ASSERT_EQ(done.wait_for(std::chrono::milliseconds(TcpClient::sendTimeoutMs) + std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_FALSE(client->connected());
  client->send("after");
  EXPECT_FALSE(client->connected());
}

INSTANTIATE_TEST_SUITE_P(
    Peers, TcpClientMidSend,
    ::testing::Values(MidSendCase{"StopsReading", [](Listener&) {}},
                      MidSendCase{"ResetsAfterSomeBytes",
                                  [](Listener& peer) {
                                    peer.receive(64 * 1024);
                                    peer.reset();
                                  }},
                      MidSendCase{"ClosesAfterSomeBytes",
                                  [](Listener& peer) {
                                    peer.receive(64 * 1024);
                                    peer.hangUp();
                                  }}),
    CaseName());

}  // namespace
}  // namespace taoke
