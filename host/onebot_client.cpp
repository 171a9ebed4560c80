/*
 * Runs the host's OneBot session on the io_context's thread. The constructor picks a forward or
 * reverse link and routes its frames to received and its state changes to linkChanged. A frame
 * with a post_type is an event: heartbeats tune the link and the rest go to the event callback,
 * while every other object is an action answer for calls_. call and queueSend post their work onto
 * the io thread; call then blocks on a future, and queued sends are drained by pumpSends while the
 * link is up. The link state, since, robot, waiting sends and recent errors are shared across
 * threads under statusMutex_.
 */
#include "onebot_client.h"

#include <future>

#include <boost/asio/post.hpp>

#include "host_log.h"
#include "onebot_events.h"

namespace taoke::host {

namespace asio = boost::asio;
using nlohmann::json;

namespace {

// Only the ten latest action errors are kept for status; older ones leave from the front.
constexpr std::size_t kKeptErrors = 10;

// Seconds since the Unix epoch, for the status panel's since and error times.
std::int64_t unixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

// The handlers capture this, so the client must outlive the link. Without options.onebot,
// options.onebotListen is dereferenced unchecked, so one of the two must be set.
OnebotClient::OnebotClient(asio::io_context& io, const HostOptions& options, std::function<void(json)> event)
    : io_(io), event_(std::move(event)), sends_(std::chrono::milliseconds(options.sendIntervalMs)), sendTimer_(io), tickTimer_(io) {
  LinkHandlers handlers{[this](std::string frame) { received(std::move(frame)); },
                        [this](bool up, std::int64_t robot) { linkChanged(up, robot); }};
  link_ = options.onebot ? makeForwardLink(io, *options.onebot, options.accessToken, std::move(handlers))
                         : makeReverseLink(io, *options.onebotListen, options.accessToken, std::move(handlers));
  since_ = unixNow();
}

// The expiry loop starts only once the link has started.
bool OnebotClient::start(std::string& error) {
  if (!link_->start(error)) return false;
  tick();
  return true;
}

// stopped_ is set first, so timer callbacks and posted tasks that still run afterwards see it and
// return. Sends still waiting are not sent, only counted in the log.
void OnebotClient::stop() {
  stopped_ = true;
  sendTimer_.cancel();
  tickTimer_.cancel();
  link_->stop();
  calls_.abandonAll("host stopping");
  if (sends_.size() > 0) logLine("OneBot: " + std::to_string(sends_.size()) + " sends were still waiting at the stop");
}

// Re-arms itself every 500 ms to expire calls older than kAnswerLimit; a cancelled wait or a stop
// ends the loop.
void OnebotClient::tick() {
  calls_.expire(ActionCalls::Clock::now());
  tickTimer_.expires_after(std::chrono::milliseconds(500));
  tickTimer_.async_wait([this](boost::system::error_code error) {
    if (!error && !stopped_) tick();
  });
}

void OnebotClient::received(std::string frame) {
  // Parsing without exceptions gives a discarded value for bad JSON instead of throwing; the raw
  // frame's buffer is released at once since only the parsed copy is kept.
  json message = json::parse(frame, nullptr, false);
  frame.clear();
  frame.shrink_to_fit();
  // The counter is tested before it is increased, so the 1st, 1001st and 2001st bad frames are
  // logged, with counts 1, 1001 and 2001.
  if (message.is_discarded() || !message.is_object()) {
    // Counted, and said now and then: a flood of bad frames must not flood the log.
    if (malformedFrames_++ % 1000 == 0)
      logLine("OneBot: ignored a frame that is not a JSON object (" + std::to_string(malformedFrames_) + " so far)");
    return;
  }
  // Any object with post_type is an event; action answers are the objects without it.
  if (message.contains("post_type")) {
    // Every event that carries self_id refreshes the robot account, so robot() can be known even
    // when get_login_info fails.
    const std::int64_t self = numberField(message, "self_id");
    if (self != 0) learnRobot(self);
    if (message["post_type"] == "meta_event") {
      if (message.value("meta_event_type", json()) == "heartbeat")
        link_->heartbeatInterval(std::chrono::milliseconds(numberField(message, "interval")));
      return;
    }
    event_(std::move(message));
    return;
  }
  // Everything else goes to ActionCalls, which matches it to its waiting call.
  calls_.answer(message);
}

void OnebotClient::learnRobot(std::int64_t robot) {
  std::lock_guard lock(statusMutex_);
  robot_ = robot;
}

void OnebotClient::linkChanged(bool up, std::int64_t robot) {
  up_ = up;
  {
    std::lock_guard lock(statusMutex_);
    // "disconnected" only once stop has been called; a drop at any other time reads as
    // reconnecting.
    linkState_ = up ? "connected" : (stopped_ ? "disconnected" : "connecting");
    since_ = unixNow();
    if (robot != 0) robot_ = robot;
  }
  if (!up) {
    // Waiting calls on a dead link are answered with nothing now instead of waiting to expire.
    calls_.abandonAll("the link went down");
    return;
  }
  // Who the robot is, for the plug-in's login list while the link is down later.
  const auto started = calls_.start("get_login_info", json::object(), [this](const std::optional<json>& answer, const std::string&) {
    if (answer && answerSucceeded(*answer) && (*answer)["data"].is_object()) {
      const std::int64_t robot = numberField((*answer)["data"], "user_id");
      if (robot != 0) learnRobot(robot);
    }
  }, ActionCalls::Clock::now());
  // A frame the link refuses has its entry dropped at once rather than left to time out.
  if (!link_->send(started.frame)) calls_.forget(started.echo);
  if (sends_.size() > 0) logLine("OneBot: sending the " + std::to_string(sends_.size()) + " messages that waited for the link");
  // Sends queued while the link was down go out now, in their turn.
  pumpSends();
}

// Blocks the calling thread until the io thread answers. Called on the io thread itself, the
// posted task could not run before the wait ends, so it would only time out.
std::optional<json> OnebotClient::call(const std::string& action, const json& params) {
  if (stopped_ || !up_) return std::nullopt;
  // Shared because both the posted task and the answer callback hold it; each path in the task
  // sets it: link down, answer received, or send refused.
  auto promise = std::make_shared<std::promise<std::optional<json>>>();
  std::future<std::optional<json>> answer = promise->get_future();
  asio::post(io_, [this, action, params, promise] {
    if (!up_ || stopped_) {
      promise->set_value(std::nullopt);
      return;
    }
    const auto started = calls_.start(action, params, [this, action, promise](const std::optional<json>& answer, const std::string& why) {
      if (!answer) {
        noteError(action + ": " + why);
      } else if (!answerSucceeded(*answer)) {
        noteError(action + " failed: " + answerFailure(*answer));
      }
      // Only a successful answer yields its data; an answer without a data field gives a null JSON
      // value, not nothing.
      promise->set_value(answer && answerSucceeded(*answer) ? std::optional<json>(answer->value("data", json())) : std::nullopt);
    }, ActionCalls::Clock::now());
    if (!link_->send(started.frame)) {
      calls_.forget(started.echo);
      promise->set_value(std::nullopt);
    }
  });
  // The io thread answers within the limit; the margin covers its expiry tick.
  if (answer.wait_for(kAnswerLimit + std::chrono::seconds(2)) != std::future_status::ready) return std::nullopt;
  // After a timeout the promise stays alive in the task, and its later value goes to a future
  // nobody reads.
  return answer.get();
}

void OnebotClient::queueSend(QueuedSend send) {
  // The send is moved into a posted task, so the queue is only touched on the io thread.
  asio::post(io_, [this, send = std::move(send)]() mutable {
    if (stopped_) return;
    // When more than SendQueue::kLimit sends wait, push hands back the oldest, which is logged and
    // lost.
    if (std::optional<QueuedSend> dropped = sends_.push(std::move(send)))
      logLine("OneBot: more than " + std::to_string(SendQueue::kLimit) + " sends waiting; dropped the oldest, to " + dropped->description);
    {
      std::lock_guard lock(statusMutex_);
      sendsWaiting_ = sends_.size();
    }
    pumpSends();
  });
}

void OnebotClient::pumpSends() {
  if (!up_ || stopped_) return;
  ActionCalls::Clock::time_point wake;
  // take yields each send whose turn has come, spaced by the configured send interval, and sets
  // wake to when the next one is due.
  while (std::optional<QueuedSend> send = sends_.take(ActionCalls::Clock::now(), wake)) {
    const std::string description = send->action + " to " + send->description;
    const auto started = calls_.start(send->action, send->params, [this, description](const std::optional<json>& answer, const std::string& why) {
      // Never sent again: the implementation may have delivered it even without an answer.
      if (!answer) {
        noteError(description + ": " + why);
      } else if (!answerSucceeded(*answer)) {
        noteError(description + " failed: " + answerFailure(*answer));
      }
    }, ActionCalls::Clock::now());
    if (!link_->send(started.frame)) {
      calls_.forget(started.echo);
      // A refused send goes back to the queue and the loop stops, so it is tried again on a later
      // pump.
      sends_.putBack(std::move(*send));
      break;
    }
  }
  {
    std::lock_guard lock(statusMutex_);
    sendsWaiting_ = sends_.size();
  }
  // A wake of time_point::max() means no timer is needed.
  if (wake == ActionCalls::Clock::time_point::max()) return;
  // expires_at cancels any pending wait, whose callback then gets an error and does nothing, so
  // only one pump timer is ever armed.
  sendTimer_.expires_at(wake);
  sendTimer_.async_wait([this](boost::system::error_code error) {
    if (!error) pumpSends();
  });
}

void OnebotClient::noteError(const std::string& text) {
  logLine("OneBot: " + text);
  std::lock_guard lock(statusMutex_);
  lastErrors_.push_back(json{{"time", unixNow()}, {"text", text}});
  if (lastErrors_.size() > kKeptErrors) lastErrors_.pop_front();
}

std::int64_t OnebotClient::robot() const {
  std::lock_guard lock(statusMutex_);
  return robot_;
}

// Errors are copied into a JSON array under the lock, so callers on other threads get a consistent
// snapshot.
json OnebotClient::status() const {
  std::lock_guard lock(statusMutex_);
  json errors = json::array();
  for (const json& error : lastErrors_) errors.push_back(error);
  return json{{"link", linkState_}, {"since", since_}, {"robot", robot_}, {"sendsWaiting", sendsWaiting_}, {"lastErrors", errors}};
}

}  // namespace taoke::host
