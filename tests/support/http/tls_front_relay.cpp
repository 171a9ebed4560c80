#include "tls_front.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace taoke::testing {

namespace {

constexpr int relayAnswerLimitMs = 5000;

// The relay's control port from TAOKE_TLS_RELAY_PORT.
int relayPort() {
  const char* text = std::getenv("TAOKE_TLS_RELAY_PORT");
  const int port = text == nullptr ? 0 : std::atoi(text);
  if (port <= 0 || port > 65535) {
    throw std::runtime_error("an HTTPS loopback server needs the TLS relay: run the tests through "
                             "scripts/test-windows.sh, which starts it and sets TAOKE_TLS_RELAY_PORT");
  }
  return port;
}

// Asks the relay for a TLS port in front of the server's port: the request is the server's port
// and a line end, the answer the TLS port and a line end. The port stays open for as long as the
// control connection does.
int askForTlsPort(SocketId control, int serverPort) {
  const std::string request = std::to_string(serverPort) + "\n";
  std::string answer;
  char buffer[16];
  if (sendSome(control, request.data(), static_cast<int>(request.size())) != static_cast<long>(request.size())) return 0;
  while (answer.find('\n') == std::string::npos && answer.size() < sizeof buffer &&
         waitReadable(control, relayAnswerLimitMs)) {
    const long got = receiveSome(control, buffer, sizeof buffer);
    if (got <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(got));
  }
  return answer.find('\n') == std::string::npos ? 0 : std::atoi(answer.c_str());
}

}  // namespace

struct TlsFront::State {
  SocketId control;
  int port;
};

TlsFront::TlsFront(int serverPort) {
  const SocketId control = connectToLoopback(relayPort());
  if (control == noSocket) throw std::runtime_error("the TLS relay does not answer on TAOKE_TLS_RELAY_PORT");
  const int port = askForTlsPort(control, serverPort);
  if (port <= 0 || port > 65535) {
    closeSocket(control);
    throw std::runtime_error("the TLS relay gave no port");
  }
  state_.reset(new State{control, port});
}

TlsFront::~TlsFront() { closeSocket(state_->control); }

int TlsFront::port() const { return state_->port; }

// The relay has done the TLS part: the server sees the plain bytes.
std::unique_ptr<ServerStream> TlsFront::open(SocketId socket) { return plainStream(socket); }

}  // namespace taoke::testing
