/*
 * Drives one open WebSocket through three separate chains of asynchronous operations on the
 * io_context's thread. A read loop hands each frame to the frame handler, a write chain sends
 * queued frames one at a time, and a one-second watch timer closes the session when frames stop
 * arriving. Each pending handler holds a shared_ptr to the session, so the session lives until the
 * last of them has run. ended_ is the shared stop signal: end() sets it once, cancels the timer,
 * closes the socket and clears the queue, and every handler checks it first.
 */
#include "onebot_session.h"

#include <cstdio>

#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>

namespace taoke::host {

namespace beast = boost::beast;

// socket_ is declared before watchTimer_, so it has already been moved in when its executor is
// taken. The timer's waits therefore complete on the same executor as the reads and writes.
OnebotSession::OnebotSession(WebSocket socket, Handlers handlers)
    : socket_(std::move(socket)), handlers_(std::move(handlers)), watchTimer_(socket_.get_executor()) {}

void OnebotSession::start() {
  // Clears any expiry left on the TCP stream from the handshake, so a quiet but live link is not
  // cut by the stream's own timer.
  beast::get_lowest_layer(socket_).expires_never();
  // A larger frame fails the read with message_too_big, which ends the session in read().
  socket_.read_message_max(kMaxFrameBytes);
  socket_.text(true);
  // Liveness is the heartbeat watch's affair; Beast only bounds the closing handshake.
  socket_.set_option(beast::websocket::stream_base::timeout{std::chrono::seconds(10), beast::websocket::stream_base::none(), false});
  // Starts the silence clock now. A default time point (the clock's epoch) would make the first
  // watch tick see a huge silence and close at once.
  lastFrame_ = std::chrono::steady_clock::now();
  read();
  watch();
}

void OnebotSession::read() {
  socket_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
    // A read that completes after end(), such as one aborted by the socket close, stops here, so
    // closed is reported only once.
    if (self->ended_) return;
    if (error) {
      self->end(error == beast::websocket::error::message_too_big ? "a frame larger than 16 MiB (" + error.message() + ")" : error.message());
      return;
    }
    self->lastFrame_ = std::chrono::steady_clock::now();
    std::string frame = beast::buffers_to_string(self->buffer_.data());
    // Consuming the whole buffer keeps the next read from appending to this frame.
    self->buffer_.consume(self->buffer_.size());
    // The buffer keeps the capacity of the largest frame; a big one is not kept for later.
    if (self->buffer_.capacity() > 1024 * 1024) self->buffer_.shrink_to_fit();
    self->handlers_.frame(std::move(frame));
    // The frame handler may have closed the session, so the read is re-armed only if it is still
    // open.
    if (!self->ended_) self->read();
  });
}

bool OnebotSession::write(std::string frame) {
  // Example: with 60 MiB waiting, a 5 MiB frame makes 65 MiB > 64 MiB and is refused. The caller
  // gets the same false as when the session has ended.
  if (ended_ || waitingBytes_ + frame.size() > kMaxWaitingWriteBytes) return false;
  waitingBytes_ += frame.size();
  writes_.push_back(std::move(frame));
  // Only one async_write may be outstanding on the stream. A new chain starts only when none is
  // running; otherwise the running chain reaches this frame later.
  if (!writing_) writeNext();
  return true;
}

void OnebotSession::writeNext() {
  if (writes_.empty() || ended_) {
    writing_ = false;
    return;
  }
  writing_ = true;
  // The front string stays in the deque until the write completes, so the buffer stays valid.
  // push_back on a deque does not move existing elements.
  socket_.async_write(boost::asio::buffer(writes_.front()), [self = shared_from_this()](beast::error_code error, std::size_t) {
    if (self->ended_) return;
    // The frame is popped only after completion, so waitingBytes_ also counts the frame in flight.
    self->waitingBytes_ -= self->writes_.front().size();
    self->writes_.pop_front();
    if (error) {
      self->end(error.message());
      return;
    }
    self->writeNext();
  });
}

void OnebotSession::heartbeatInterval(std::chrono::milliseconds interval) {
  // Zero or negative intervals are ignored, keeping the previous interval or the 60 s rule.
  if (interval.count() > 0) heartbeat_ = interval;
}

void OnebotSession::watch() {
  watchTimer_.expires_after(std::chrono::seconds(1));
  watchTimer_.async_wait([self = shared_from_this()](beast::error_code error) {
    // The operation_aborted caused by the cancel in end() lands here and ends the chain.
    if (error || self->ended_) return;
    const auto silence = std::chrono::steady_clock::now() - self->lastFrame_;
    // Example: a 5000 ms heartbeat gives a 15 s limit. With none announced, the limit is 60 s.
    const auto limit = self->heartbeat_.count() > 0 ? std::chrono::duration_cast<std::chrono::steady_clock::duration>(3 * self->heartbeat_)
                                                    : std::chrono::duration_cast<std::chrono::steady_clock::duration>(kSilenceWithoutHeartbeat);
    if (silence > limit) {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%.1f", std::chrono::duration<double>(silence).count());
      self->close(std::string("no heartbeat for ") + seconds + " s");
      return;
    }
    self->watch();
  });
}

void OnebotSession::close(const std::string& reason) {
  if (ended_) return;
  end(reason);
}

void OnebotSession::end(const std::string& reason) {
  if (ended_) return;
  ended_ = true;
  watchTimer_.cancel();
  beast::error_code ignored;
  // Shutting down and closing the socket makes any pending read or write complete with an error.
  // Their handlers then see ended_ and return.
  beast::get_lowest_layer(socket_).socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
  beast::get_lowest_layer(socket_).socket().close(ignored);
  writes_.clear();
  waitingBytes_ = 0;
  // The closed handler is moved out and handlers_ emptied before the call. The session then holds
  // no callbacks into its owner, and the handler runs with the session already ended.
  auto closed = std::move(handlers_.closed);
  handlers_ = {};
  if (closed) closed(reason);
}

}  // namespace taoke::host
