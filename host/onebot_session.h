// One open WebSocket to the OneBot implementation, either way round: reads every frame (at most
// kMaxFrameBytes), writes frames in order, and watches the heartbeats. A link silent for three
// heartbeat intervals, or for 60 s while no interval is known, is dead and gets closed.
// Everything runs on the io_context's one thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

namespace taoke::host {

using WebSocket = boost::beast::websocket::stream<boost::beast::tcp_stream>;

class OnebotSession : public std::enable_shared_from_this<OnebotSession> {
 public:
  static constexpr std::size_t kMaxFrameBytes = 16 * 1024 * 1024;
  static constexpr std::size_t kMaxWaitingWriteBytes = 64 * 1024 * 1024;
  static constexpr std::chrono::seconds kSilenceWithoutHeartbeat{60};

  struct Handlers {
    std::function<void(std::string frame)> frame;
    std::function<void(const std::string& reason)> closed;  // once, after the session ended
  };

  OnebotSession(WebSocket socket, Handlers handlers);

  // Starts reading and watching; the handshake is done.
  void start();
  // Queues a text frame; false when the session has ended or too much is waiting.
  bool write(std::string frame);
  // The heartbeat interval the implementation announced.
  void heartbeatInterval(std::chrono::milliseconds interval);
  void close(const std::string& reason);
  bool open() const { return !ended_; }

 private:
  void read();
  void writeNext();
  void watch();
  void end(const std::string& reason);

  WebSocket socket_;
  Handlers handlers_;
  boost::beast::flat_buffer buffer_;
  std::deque<std::string> writes_;
  std::size_t waitingBytes_ = 0;
  bool writing_ = false;
  bool ended_ = false;
  boost::asio::steady_timer watchTimer_;
  std::chrono::steady_clock::time_point lastFrame_;
  std::chrono::milliseconds heartbeat_{0};
};

}  // namespace taoke::host
