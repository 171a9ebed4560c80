// The reverse WebSocket: the implementation connects to the host, with the access token when one
// is set. A newer connection replaces the one before it (an implementation reconnecting after a
// drop the host has not noticed yet).
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "host_log.h"
#include "onebot_link.h"
#include "onebot_session.h"

namespace taoke::host {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Bounds the upgrade request's header. A longer header fails the read, and the connection is
// dropped without a reply.
constexpr std::size_t kMaxRequestBytes = 16 * 1024;

// The token the request carries: "Authorization: Bearer T" (or "Token T"), else "?access_token=T".
std::string presentedToken(const http::request<http::empty_body>& request) {
  // An Authorization header takes precedence, so the query string is then not looked at. A value
  // without a known scheme is compared whole.
  if (auto field = request.find(http::field::authorization); field != request.end()) {
    const std::string value(field->value());
    for (const char* scheme : {"Bearer ", "Token "}) {
      if (value.rfind(scheme, 0) == 0) return value.substr(std::string(scheme).size());
    }
    return value;
  }
  const std::string target(request.target());
  const std::size_t query = target.find('?');
  if (query == std::string::npos) return "";
  std::string rest = target.substr(query + 1);
  // Example: target "/?x=1&access_token=abc" gives rest "x=1&access_token=abc". The item "x=1"
  // does not match and the next yields "abc". The loop also reaches at == rest.size(), checking an
  // empty trailing item.
  for (std::size_t at = 0; at <= rest.size();) {
    const std::size_t end = std::min(rest.find('&', at), rest.size());
    const std::string item = rest.substr(at, end - at);
    // 13 is the length of "access_token=". The value is returned as it stands, with no
    // percent-decoding.
    if (item.rfind("access_token=", 0) == 0) return item.substr(13);
    at = end + 1;
  }
  return "";
}

// Owns what one incoming connection needs until it becomes a WebSocket or is refused. Each
// asynchronous handler holds a shared_ptr to it, so the stream and buffers live until the last
// handler completes.
struct Handshake {
  explicit Handshake(tcp::socket socket) : stream(std::move(socket)) {}
  beast::tcp_stream stream;
  beast::flat_buffer buffer;
  http::request_parser<http::empty_body> parser;
  http::response<http::string_body> refusal;
  std::string peer;
};

class ReverseLink : public OnebotLink {
 public:
  ReverseLink(asio::io_context& io, Endpoint endpoint, std::string token, LinkHandlers handlers)
      : io_(io), endpoint_(std::move(endpoint)), token_(std::move(token)), handlers_(std::move(handlers)), acceptor_(io) {}

  bool start(std::string& error) override {
    beast::error_code code;
    // Only literal addresses are accepted, with localhost mapped to 127.0.0.1. Other names fail
    // here rather than being resolved.
    const auto address = asio::ip::make_address(endpoint_.host == "localhost" ? "127.0.0.1" : endpoint_.host, code);
    if (code) {
      error = "--onebot-listen: " + endpoint_.host + " is not an IP address";
      return false;
    }
    const tcp::endpoint where(address, endpoint_.port);
    acceptor_.open(where.protocol(), code);
    // Each step runs only if the one before it succeeded, so code holds the first failure for the
    // message. reuse_address lets a restarted host bind the same port again.
    if (!code) acceptor_.set_option(asio::socket_base::reuse_address(true), code);
    if (!code) acceptor_.bind(where, code);
    if (!code) acceptor_.listen(asio::socket_base::max_listen_connections, code);
    if (code) {
      error = "cannot listen on " + endpoint_.host + ":" + std::to_string(endpoint_.port) + ": " + code.message();
      return false;
    }
    logLine("OneBot: waiting for the implementation's reverse WebSocket on ws://" + endpoint_.host + ":" +
            std::to_string(endpoint_.port) + "/");
    accept();
    return true;
  }

  void stop() override {
    // stopped_ is set before the acceptor closes, so the aborted accept's handler returns instead
    // of accepting again.
    stopped_ = true;
    beast::error_code ignored;
    acceptor_.close(ignored);
    // Closing the session calls lost() synchronously. lost() resets session_, reports the link
    // down and logs "link closed".
    if (session_) session_->close("host stopping");
  }

  // Fails while no implementation is connected.
  bool send(std::string frame) override { return session_ && session_->write(std::move(frame)); }

  void heartbeatInterval(std::chrono::milliseconds interval) override {
    // The interval applies only to the current session. A later connection starts without one,
    // under the 60 s rule.
    if (session_) session_->heartbeatInterval(interval);
  }

 private:
  void accept() {
    acceptor_.async_accept([this](beast::error_code error, tcp::socket socket) {
      // Once stopped, nothing is re-armed. A failed accept is skipped and the next accept is armed
      // anyway, so one error does not end the listening.
      if (stopped_) return;
      if (!error) readRequest(std::make_shared<Handshake>(std::move(socket)));
      accept();
    });
  }

  void readRequest(const std::shared_ptr<Handshake>& handshake) {
    beast::error_code ignored;
    // Errors from remote_endpoint are ignored; the peer text is used only in log lines.
    const auto remote = handshake->stream.socket().remote_endpoint(ignored);
    handshake->peer = remote.address().to_string() + ":" + std::to_string(remote.port());
    handshake->parser.header_limit(kMaxRequestBytes);
    handshake->parser.body_limit(0);
    // Bounds the request read. OnebotSession::start later clears the expiry with expires_never.
    handshake->stream.expires_after(std::chrono::seconds(10));
    http::async_read(handshake->stream, handshake->buffer, handshake->parser, [this, handshake](beast::error_code error, std::size_t) {
      // A failed or timed-out read just drops the handshake; its stream closes when the last
      // shared_ptr goes.
      if (stopped_ || error) return;
      const auto& request = handshake->parser.get();
      if (!beast::websocket::is_upgrade(request)) return refuse(handshake, http::status::bad_request, "not a WebSocket request");
      // With no configured token, every upgrade is accepted. Otherwise the presented token must
      // match exactly.
      if (!token_.empty() && presentedToken(request) != token_) {
        logLine("OneBot: refused a connection from " + handshake->peer + ": wrong or missing access token");
        return refuse(handshake, http::status::unauthorized, "wrong or missing access token");
      }
      acceptWebSocket(handshake);
    });
  }

  void refuse(const std::shared_ptr<Handshake>& handshake, http::status status, const std::string& why) {
    auto& response = handshake->refusal;
    response.version(11);
    response.result(status);
    response.set(http::field::content_type, "text/plain");
    // keep_alive(false) sets "Connection: close". After the write, whatever its result, the socket
    // is shut down in both directions.
    response.keep_alive(false);
    response.body() = why + "\n";
    response.prepare_payload();
    http::async_write(handshake->stream, response, [handshake](beast::error_code, std::size_t) {
      beast::error_code ignored;
      handshake->stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    });
  }

  void acceptWebSocket(const std::shared_ptr<Handshake>& handshake) {
    auto ws = std::make_shared<WebSocket>(std::move(handshake->stream));
    // release() takes the parsed request out of the parser so that async_accept can answer the
    // upgrade from it.
    const auto request = handshake->parser.release();
    std::int64_t robot = 0;
    if (auto selfId = request.find("X-Self-ID"); selfId != request.end())
      robot = std::strtoll(std::string(selfId->value()).c_str(), nullptr, 10);
    // A missing X-Client-Role counts as Universal. Another role is only logged; the connection is
    // still accepted.
    std::string role = "Universal";
    if (auto field = request.find("X-Client-Role"); field != request.end()) role = std::string(field->value());
    ws->async_accept(request, [this, ws, robot, role, peer = handshake->peer](beast::error_code error) {
      if (stopped_ || error) return;
      // Each session gets a new id, and current_ tells lost() which one is live. current_ changes
      // before previous->close below, so the closed handler of the replaced session sees an old id
      // and is ignored.
      const std::uint64_t id = ++sessions_;
      // previous is moved out before the new session is stored, so closing it cannot clear the new
      // one.
      auto previous = std::move(session_);
      current_ = id;
      session_ = std::make_shared<OnebotSession>(
          std::move(*ws), OnebotSession::Handlers{handlers_.frame, [this, id](const std::string& reason) { lost(id, reason); }});
      if (previous) {
        logLine("OneBot: a new connection from " + peer + " replaces the previous one");
        previous->close("replaced");
      }
      session_->start();
      std::string line = "OneBot: implementation connected from " + peer;
      if (robot != 0) line += " (robot " + std::to_string(robot) + ")";
      if (role != "Universal") line += "; its role is " + role + ", the host expects Universal";
      logLine(line);
      // Up is reported for every accepted connection, including replacements. A replacement
      // reports up again without a down in between.
      handlers_.state(true, robot);
    });
  }

  void lost(std::uint64_t id, const std::string& reason) {
    if (id != current_) return;  // a replaced connection
    session_.reset();
    handlers_.state(false, 0);
    if (stopped_) {
      logLine("OneBot: link closed");
    } else {
      logLine("OneBot: link lost (" + reason + "); waiting for the implementation to connect again");
    }
  }

  asio::io_context& io_;
  Endpoint endpoint_;
  std::string token_;
  LinkHandlers handlers_;
  tcp::acceptor acceptor_;
  std::shared_ptr<OnebotSession> session_;
  std::uint64_t sessions_ = 0;
  std::uint64_t current_ = 0;
  bool stopped_ = false;
};

}  // namespace

std::unique_ptr<OnebotLink> makeReverseLink(asio::io_context& io, const Endpoint& endpoint, const std::string& accessToken,
                                            LinkHandlers handlers) {
  return std::make_unique<ReverseLink>(io, endpoint, accessToken, std::move(handlers));
}

}  // namespace taoke::host
