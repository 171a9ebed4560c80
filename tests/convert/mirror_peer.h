// A mirror peer for tests: keeps every byte the plug-in's mirror client sends. It listens on an
// ephemeral port of 127.0.0.1, which the plug-in reaches for 127.0.0.1:19730 through the
// TAOKE_CONNECT_TO entry below, as it would reach the second robot host.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace taoke::test {

class MirrorPeer {
 public:
  // Listens on an ephemeral port, or on `port` (a restarted peer takes its old port again).
  explicit MirrorPeer(int port = 0);
  ~MirrorPeer();
  MirrorPeer(const MirrorPeer&) = delete;
  MirrorPeer& operator=(const MirrorPeer&) = delete;

  // The TAOKE_CONNECT_TO entry that sends 127.0.0.1:19730 to this peer.
  std::string connectToEntry() const;
  int port() const { return port_; }

  // Everything received so far, once `expectedBytes` bytes have arrived or the wait is over.
  std::string received(std::size_t expectedBytes = 0,
                       std::chrono::milliseconds wait = std::chrono::milliseconds(2000)) const;

 private:
  void serve();

  int port_ = 0;
  int listener_ = -1;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::string bytes_;
  std::thread thread_;
};

}  // namespace taoke::test
