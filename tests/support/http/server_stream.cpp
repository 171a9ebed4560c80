/*
 * Plain TCP ServerStream over a SocketId that it owns and closes when destroyed, unless reset or
 * finish has already handed the socket off.
 */
#include "server_stream.h"

#include <algorithm>
#include <utility>

namespace taoke::testing {

namespace {

class PlainStream : public ServerStream {
 public:
  explicit PlainStream(SocketId socket) : socket_(socket) {}
  ~PlainStream() override {
    if (socket_ != noSocket) closeSocket(socket_);
  }

  bool sendAll(std::string_view bytes) override {
    for (std::size_t done = 0; done < bytes.size();) {
      // Pieces of at most 64 KiB keep the size within int; a partial send just advances done and
      // loops.
      const int piece = static_cast<int>(std::min<std::size_t>(bytes.size() - done, 1 << 16));
      const long sent = sendSome(socket_, bytes.data() + done, piece);
      if (sent <= 0) return false;
      done += static_cast<std::size_t>(sent);
    }
    return true;
  }

  long receive(char* buffer, int size, int timeoutMs) override {
    if (!waitReadable(socket_, timeoutMs)) return -1;
    return receiveSome(socket_, buffer, size);
  }

  // std::exchange clears socket_ so the destructor does not close the socket a second time.
  void reset() override { resetSocket(std::exchange(socket_, noSocket)); }
  void finish() override { finishSocket(std::exchange(socket_, noSocket)); }

 private:
  SocketId socket_;
};

}  // namespace

std::unique_ptr<ServerStream> plainStream(SocketId socket) { return std::make_unique<PlainStream>(socket); }

}  // namespace taoke::testing
