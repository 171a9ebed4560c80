/*
 * A scripted HTTP server runs on its own thread. serve() accepts one connection at a time, reads
 * one request, records its bytes under mutex_, wakes waiters through changed_, and then plays the
 * steps of the next queued Reply, or the fallback when the queue is empty. The Reply builders only
 * append steps, and http() adds Content-Length and Connection: close. The destructor sets
 * stopping_ and notifies, which ends a running stall early, then joins before closing the
 * listener. ScopedConnectTo saves TAOKE_CONNECT_TO and restores it, or removes it, on destruction.
 */
#include "loopback_server.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "process_environment.h"
#include "server_stream.h"
#include "tls_front.h"

namespace taoke::testing {

namespace {

// Each receive waits at most 5 s. Reading stops at 16 MiB whatever Content-Length says.
constexpr int requestReadLimitMs = 5000;
constexpr std::size_t requestSizeLimit = 16 * 1024 * 1024;

// Only A–Z change, so bytes above 127 pass through untouched.
std::string lowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The Content-Length of a request head, or 0.
std::size_t contentLength(const std::string& head) {
  const std::string lower = lowerAscii(head);
  // Starting the search with "\r\n" matches the name only at the start of a header line, never
  // inside the request line or a value. The 17 skipped characters are that "\r\n" plus
  // "content-length:". strtoul skips the space and returns 0 when no number follows.
  const std::size_t at = lower.find("\r\ncontent-length:");
  if (at == std::string::npos) return 0;
  return std::strtoul(lower.c_str() + at + 17, nullptr, 10);
}

}  // namespace

Reply Reply::raw(std::string bytes) { return Reply().send(std::move(bytes)); }

Reply Reply::http(std::string_view status, std::string_view headerLines, std::string_view body) {
  // For example, http("200 OK", "X: y\r\n", "hi") gives "HTTP/1.1 200 OK\r\nX:
  // y\r\nContent-Length: 2\r\nConnection: close\r\n\r\nhi".
  std::string bytes = "HTTP/1.1 " + std::string(status) + "\r\n" + std::string(headerLines) +
                      "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
                      std::string(body);
  return raw(std::move(bytes));
}

Reply Reply::redirect(std::string_view status, std::string_view location, std::string_view headerLines) {
  // The body is always "moved", so Content-Length is 5.
  return http(status, "Location: " + std::string(location) + "\r\n" + std::string(headerLines), "moved");
}

Reply& Reply::send(std::string bytes) {
  steps_.push_back({Step::Kind::Send, std::move(bytes)});
  return *this;
}

Reply& Reply::sendRepeated(char byte, std::size_t count) {
  // Only the byte and the count are stored, so a huge body is never held in memory. handle() sends
  // it in blocks.
  steps_.push_back({Step::Kind::SendRepeated, std::string(1, byte), count});
  return *this;
}

Reply& Reply::stall(int milliseconds) {
  steps_.push_back({Step::Kind::Stall, {}, 0, milliseconds});
  return *this;
}

Reply& Reply::reset() {
  steps_.push_back({Step::Kind::Reset, {}});
  return *this;
}

Reply& Reply::close() {
  steps_.push_back({Step::Kind::Close, {}});
  return *this;
}

// For example, "hello" with chunkSize 2 gives "2\r\nhe\r\n2\r\nll\r\n1\r\no\r\n0\r\n\r\n". Sizes
// are written in hex, and an empty body gives only the final "0\r\n\r\n".
std::string chunkedBody(std::string_view body, std::size_t chunkSize) {
  std::string out;
  char size[32];
  for (std::size_t at = 0; at < body.size(); at += chunkSize) {
    const std::string_view chunk = body.substr(at, chunkSize);
    std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
    out += size;
    out += chunk;
    out += "\r\n";
  }
  return out + "0\r\n\r\n";
}

namespace {

// The request head and as much body as its Content-Length announces.
std::string readRequest(ServerStream& stream) {
  std::string request;
  char buffer[16384];
  std::size_t wanted = std::string::npos;
  // Reading stops at the size limit, once `wanted` bytes are in, or when receive returns 0 or
  // less. `wanted` is set once, when the blank line first appears. For example, a head ending at
  // offset 100 with Content-Length 10 gives 100 + 4 + 10 = 114.
  while (request.size() < requestSizeLimit && (wanted == std::string::npos || request.size() < wanted)) {
    const long got = stream.receive(buffer, sizeof buffer, requestReadLimitMs);
    if (got <= 0) break;
    request.append(buffer, static_cast<std::size_t>(got));
    const std::size_t headEnd = request.find("\r\n\r\n");
    if (wanted == std::string::npos && headEnd != std::string::npos) {
      // The head is passed with its last "\r\n", so the CRLF-anchored search in contentLength
      // still sees a header line's ending.
      wanted = headEnd + 4 + contentLength(request.substr(0, headEnd + 2));
    }
  }
  return request;
}

}  // namespace

// For HTTPS, listener_ stays the plain socket and TlsFront is built on its port. Clients use
// tls_->port() instead. Since a throwing constructor runs no destructor, the listener is closed
// here before rethrowing.
LoopbackServer::LoopbackServer(Scheme scheme) : scheme_(scheme) {
  fallback_ = Reply::http("404 Not Found", "", "");
  listener_ = listenOnLoopback(port_);
  if (scheme_ == Scheme::Https) {
    try {
      tls_ = std::make_unique<TlsFront>(port_);
    } catch (...) {
      closeSocket(listener_);
      throw;
    }
    port_ = tls_->port();
  }
  // The thread starts last, once every member it reads is ready.
  thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
  // notify_all wakes a pause() at once. join comes before closing the listener because serve()
  // still polls it.
  stopping_ = true;
  changed_.notify_all();
  thread_.join();
  closeSocket(listener_);
}

std::string LoopbackServer::url(std::string_view path) const {
  return std::string(scheme_ == Scheme::Https ? "https://" : "http://") + address() + std::string(path);
}

std::string LoopbackServer::address() const { return "127.0.0.1:" + std::to_string(port_); }

std::string LoopbackServer::connectToEntry(std::string_view host, int port) const {
  return std::string(host) + ":" + std::to_string(port) + ":127.0.0.1:" + std::to_string(port_);
}

void LoopbackServer::enqueue(Reply reply) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(reply));
}

void LoopbackServer::setFallback(Reply reply) {
  std::lock_guard lock(mutex_);
  fallback_ = std::move(reply);
}

std::vector<std::string> LoopbackServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::string LoopbackServer::lastRequest() const {
  std::lock_guard lock(mutex_);
  return requests_.empty() ? std::string() : requests_.back();
}

bool LoopbackServer::waitForRequests(std::size_t count, int timeoutMs) const {
  std::unique_lock lock(mutex_);
  // The predicate is checked under the lock. The call returns false if `count` has not been
  // reached when the timeout ends.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return requests_.size() >= count; });
}

Reply LoopbackServer::nextReply() {
  std::lock_guard lock(mutex_);
  // A copy of fallback_ is returned, so it answers every request beyond the queue.
  if (queue_.empty()) return fallback_;
  Reply reply = std::move(queue_.front());
  queue_.pop_front();
  return reply;
}

bool LoopbackServer::pause(int milliseconds) {
  std::unique_lock lock(mutex_);
  // Returns true when the full pause passed. It returns false when stopping began, which ends the
  // remaining steps.
  return !changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return stopping_.load(); });
}

void LoopbackServer::serve() {
  while (!stopping_) {
    // The 50 ms poll lets the loop notice stopping_ within about that time.
    if (!waitReadable(listener_, 50)) continue;
    const SocketId socket = acceptOn(listener_);
    if (socket != noSocket) handle(socket);
  }
}

void LoopbackServer::handle(SocketId socket) {
  const std::unique_ptr<ServerStream> stream = tls_ ? tls_->open(socket) : plainStream(socket);
  if (!stream) return;
  const std::string request = readRequest(*stream);
  bool open = true;
  // A connection that sends nothing is not recorded, gets no reply and is just finished.
  if (!request.empty()) {
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
    }
    // Waiters are woken after the lock is released. They may see the request before its reply has
    // been sent.
    changed_.notify_all();
    const Reply reply = nextReply();
    for (const Reply::Step& step : reply.steps()) {
      if (!open) break;
      switch (step.kind) {
        case Reply::Step::Kind::Send:
          open = stream->sendAll(step.bytes);
          break;
        case Reply::Step::Kind::SendRepeated: {
          // The bytes go out in 64 KiB blocks. For example, a count of 150000 sends 65536, 65536
          // and then 18928.
          const std::string block(1 << 16, step.bytes[0]);
          for (std::size_t left = step.count; open && left > 0; left -= std::min(left, block.size())) {
            open = stream->sendAll(std::string_view(block).substr(0, std::min(left, block.size())));
          }
          break;
        }
        case Reply::Step::Kind::Stall:
          open = pause(step.pauseMs);
          break;
        case Reply::Step::Kind::Reset:
          // resetSocket already closes the socket, so this returns before finish().
          stream->reset();
          return;
        case Reply::Step::Kind::Close:
          // Any steps after Close are skipped, and finish() still ends the stream normally.
          open = false;
          break;
      }
    }
  }
  stream->finish();
}

ScopedConnectTo::ScopedConnectTo(const std::string& entries) {
  // The value is copied before setEnvironmentVariable can replace it. An empty earlier value is
  // also restored.
  if (const char* value = std::getenv("TAOKE_CONNECT_TO")) {
    hadValue_ = true;
    previous_ = value;
  }
  setEnvironmentVariable("TAOKE_CONNECT_TO", entries);
}

ScopedConnectTo::~ScopedConnectTo() {
  if (hadValue_) {
    setEnvironmentVariable("TAOKE_CONNECT_TO", previous_);
  } else {
    removeEnvironmentVariable("TAOKE_CONNECT_TO");
  }
}

}  // namespace taoke::testing
