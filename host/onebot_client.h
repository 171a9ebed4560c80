// The host's side of OneBot: the link, the actions waiting for answers, the robot's send queue and
// what the console's status panel shows. The link and the queue live on the io_context's thread;
// `call`, `queueSend` and `status` may be used from any other thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <nlohmann/json.hpp>

#include "action_calls.h"
#include "host_options.h"
#include "onebot_link.h"
#include "send_queue.h"

namespace taoke::host {

class OnebotClient {
 public:
  static constexpr std::chrono::seconds kAnswerLimit{10};

  // `event` gets every event frame except meta events, on the io_context's thread.
  OnebotClient(boost::asio::io_context& io, const HostOptions& options, std::function<void(nlohmann::json event)> event);

  bool start(std::string& error);  // on the io_context's thread
  void stop();                     // on the io_context's thread

  // Calls the action and waits for its answer's `data` (at most kAnswerLimit); nothing when the
  // link is down, no answer came or the answer reports a failure (logged).
  std::optional<nlohmann::json> call(const std::string& action, const nlohmann::json& params);
  // Queues a send; it goes out in its turn, also after the link came back.
  void queueSend(QueuedSend send);

  // The robot account the implementation speaks for, 0 until known.
  std::int64_t robot() const;
  nlohmann::json status() const;

 private:
  void received(std::string frame);
  void linkChanged(bool up, std::int64_t robot);
  void pumpSends();
  void tick();
  void noteError(const std::string& text);
  void learnRobot(std::int64_t robot);

  boost::asio::io_context& io_;
  std::function<void(nlohmann::json)> event_;
  std::unique_ptr<OnebotLink> link_;
  ActionCalls calls_{kAnswerLimit};
  SendQueue sends_;
  boost::asio::steady_timer sendTimer_;
  boost::asio::steady_timer tickTimer_;
  std::atomic<bool> up_{false};
  std::atomic<bool> stopped_{false};
  std::uint64_t malformedFrames_ = 0;

  mutable std::mutex statusMutex_;
  std::string linkState_ = "connecting";
  std::int64_t since_ = 0;
  std::int64_t robot_ = 0;
  std::size_t sendsWaiting_ = 0;
  std::deque<nlohmann::json> lastErrors_;
};

}  // namespace taoke::host
