// The link to the OneBot implementation, universal (actions and events on one WebSocket): either
// the host connects to the implementation's forward WebSocket and reconnects with backoff (1 s
// doubling to 60 s, with jitter), or it accepts the implementation's reverse WebSocket. Every
// change of the link's state is one log line. Runs on the io_context's one thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>

#include "host_options.h"

namespace taoke::host {

struct LinkHandlers {
  std::function<void(std::string frame)> frame;
  // up: the link is open (robot: the account the implementation named, 0 when unknown); down:
  // it closed.
  std::function<void(bool up, std::int64_t robot)> state;
};

class OnebotLink {
 public:
  virtual ~OnebotLink() = default;
  // False with `error` set when the link cannot even start (a reverse address that cannot be bound).
  virtual bool start(std::string& error) = 0;
  virtual void stop() = 0;
  // Sends a text frame; false while the link is down.
  virtual bool send(std::string frame) = 0;
  virtual void heartbeatInterval(std::chrono::milliseconds interval) = 0;
};

std::unique_ptr<OnebotLink> makeForwardLink(boost::asio::io_context& io, const Endpoint& endpoint,
                                            const std::string& accessToken, LinkHandlers handlers);
std::unique_ptr<OnebotLink> makeReverseLink(boost::asio::io_context& io, const Endpoint& endpoint,
                                            const std::string& accessToken, LinkHandlers handlers);

// The backoff before reconnection attempt `attempt` (0 for the first after a drop): 1 s doubling
// to 60 s, each spread by up to a fifth either way so that many hosts do not return together.
std::chrono::milliseconds reconnectDelay(int attempt, double jitter);  // jitter in [-1, 1]

}  // namespace taoke::host
