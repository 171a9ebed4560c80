// The forward WebSocket: the host connects to the implementation.
#include <algorithm>
#include <random>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/http.hpp>

#include "host_log.h"
#include "onebot_link.h"
#include "onebot_session.h"

namespace taoke::host {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

// The base doubles with each attempt up to 2^6 and is capped at 60 s, giving 1, 2, 4, …, 32, 60 s.
// Jitter, clamped to ±1, scales that by ±20%. Example: attempt 3 with jitter 0.5 gives 8 s × 1.1 =
// 8800 ms.
std::chrono::milliseconds reconnectDelay(int attempt, double jitter) {
  const double seconds = std::min(60.0, static_cast<double>(1LL << std::min(attempt, 6)));
  return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0 * (1.0 + 0.2 * std::clamp(jitter, -1.0, 1.0))));
}

namespace {

std::string secondsText(std::chrono::milliseconds delay) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(delay.count()) / 1000.0);
  return text;
}

// connect resolves the host, opens TCP, then handshakes, and opened wraps the stream in an
// OnebotSession. A failed step goes to failed and a dropped session goes to lost; both schedule
// connect again after a growing delay. Every asynchronous handler captures this.
class ForwardLink : public OnebotLink {
 public:
  ForwardLink(asio::io_context& io, Endpoint endpoint, std::string token, LinkHandlers handlers)
      : io_(io), endpoint_(std::move(endpoint)), token_(std::move(token)), handlers_(std::move(handlers)),
        resolver_(io), retryTimer_(io), random_(std::random_device{}()),
        url_("ws://" + endpoint_.host + ":" + std::to_string(endpoint_.port) + endpoint_.target) {}

  // Never reports failure: connection errors are logged and retried instead.
  bool start(std::string&) override {
    logLine("OneBot: connecting to " + url_);
    connect();
    return true;
  }

  // stopped_ makes every pending handler return early. Closing the socket aborts a connect or
  // handshake that is still in flight.
  void stop() override {
    stopped_ = true;
    retryTimer_.cancel();
    resolver_.cancel();
    if (connecting_) beast::get_lowest_layer(*connecting_).close();
    if (session_) session_->close("host stopping");
  }

  // False while no session is open. Frames are not held across reconnects.
  bool send(std::string frame) override { return session_ && session_->write(std::move(frame)); }

  void heartbeatInterval(std::chrono::milliseconds interval) override {
    if (session_) session_->heartbeatInterval(interval);
  }

 private:
  void connect() {
    if (stopped_) return;
    // Each attempt gets a fresh socket. Handlers compare their captured ws with connecting_ and
    // ignore an attempt that has since been replaced.
    connecting_ = std::make_shared<WebSocket>(io_);
    // Cleared so a previous attempt's status and headers cannot be read for this one.
    response_ = {};
    resolver_.async_resolve(endpoint_.host, std::to_string(endpoint_.port),
                            [this, ws = connecting_](beast::error_code error, tcp::resolver::results_type results) {
      if (stopped_ || ws != connecting_) return;
      if (error) return failed("cannot resolve " + endpoint_.host + ": " + error.message());
      // Limits the TCP connect to 10 s.
      beast::get_lowest_layer(*ws).expires_after(std::chrono::seconds(10));
      beast::get_lowest_layer(*ws).async_connect(results, [this, ws](beast::error_code error, const tcp::endpoint&) {
        if (stopped_ || ws != connecting_) return;
        if (error) return failed("cannot connect to " + url_ + ": " + error.message());
        handshake(ws);
      });
    });
  }

  void handshake(const std::shared_ptr<WebSocket>& ws) {
    // The token is copied into the decorator, which adds the headers when the upgrade request is
    // written.
    const std::string token = token_;
    ws->set_option(beast::websocket::stream_base::decorator([token](beast::websocket::request_type& request) {
      request.set(beast::http::field::user_agent, "taoke-host");
      if (!token.empty()) request.set(beast::http::field::authorization, "Bearer " + token);
    }));
    const std::string hostHeader = endpoint_.host + ":" + std::to_string(endpoint_.port);
    ws->async_handshake(response_, hostHeader, endpoint_.target, [this, ws](beast::error_code error) {
      if (stopped_ || ws != connecting_) return;
      if (error) {
        // A 401 or 403 status is reported as a token problem. Every other failure reports the
        // handshake error.
        const unsigned status = response_.result_int();
        if (status == 401 || status == 403)
          return failed("the implementation refused the connection: wrong or missing access token (HTTP " +
                        std::to_string(status) + ")");
        return failed("WebSocket handshake with " + url_ + " failed: " + error.message());
      }
      opened(ws);
    });
  }

  void opened(const std::shared_ptr<WebSocket>& ws) {
    // Success resets the backoff and the repeated-failure message, so the next outage starts again
    // from about 1 s.
    connecting_.reset();
    attempt_ = 0;
    lastFailure_.clear();
    std::int64_t robot = 0;
    if (auto selfId = response_.find("X-Self-ID"); selfId != response_.end())
      robot = std::strtoll(std::string(selfId->value()).c_str(), nullptr, 10);
    // The stream moves out of the handshake socket into the session, and the session's loss
    // handler drives reconnection.
    session_ = std::make_shared<OnebotSession>(std::move(*ws), OnebotSession::Handlers{
        handlers_.frame, [this](const std::string& reason) { lost(reason); }});
    session_->start();
    logLine("OneBot: connected to " + url_);
    handlers_.state(true, robot);
  }

  void lost(const std::string& reason) {
    session_.reset();
    // Handlers learn of the drop before any retry is scheduled, even when the drop comes from
    // stop.
    handlers_.state(false, 0);
    if (stopped_) {
      logLine("OneBot: link closed");
      return;
    }
    const auto delay = nextDelay();
    logLine("OneBot: link lost (" + reason + "); reconnecting in " + secondsText(delay));
    retry(delay);
  }

  void failed(const std::string& reason) {
    connecting_.reset();
    if (stopped_) return;
    const auto delay = nextDelay();
    // A failure that repeats is the same state: one line, not one per attempt.
    if (reason != lastFailure_) logLine("OneBot: " + reason + "; retrying in " + secondsText(delay) + ", then with a growing pause");
    // Kept so the next identical failure stays silent, while a different reason is logged again.
    lastFailure_ = reason;
    retry(delay);
  }

  std::chrono::milliseconds nextDelay() {
    std::uniform_real_distribution<double> spread(-1.0, 1.0);
    // The post-increment makes the first retry after a success use attempt 0, about 1 s.
    return reconnectDelay(attempt_++, spread(random_));
  }

  void retry(std::chrono::milliseconds delay) {
    retryTimer_.expires_after(delay);
    retryTimer_.async_wait([this](beast::error_code error) {
      // stop's cancel completes the wait with an error, so no new connect follows.
      if (!error) connect();
    });
  }

  asio::io_context& io_;
  Endpoint endpoint_;
  std::string token_;
  LinkHandlers handlers_;
  tcp::resolver resolver_;
  asio::steady_timer retryTimer_;
  std::mt19937 random_;
  std::string url_;
  std::shared_ptr<WebSocket> connecting_;
  beast::websocket::response_type response_;
  std::shared_ptr<OnebotSession> session_;
  // Counts the retries since the last successful open.
  int attempt_ = 0;
  std::string lastFailure_;
  bool stopped_ = false;
};

}  // namespace

std::unique_ptr<OnebotLink> makeForwardLink(asio::io_context& io, const Endpoint& endpoint, const std::string& accessToken,
                                            LinkHandlers handlers) {
  return std::make_unique<ForwardLink>(io, endpoint, accessToken, std::move(handlers));
}

}  // namespace taoke::host
