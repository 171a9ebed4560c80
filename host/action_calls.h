// Actions waiting for their answers, matched by `echo`. Answers may come in any order and between
// events; one that does not come within the time limit is given up with no answer. Used on the
// io_context's thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace taoke::host {

class ActionCalls {
 public:
  using Clock = std::chrono::steady_clock;
  // The answer frame, or nothing when none came (`why` says what happened).
  using Done = std::function<void(const std::optional<nlohmann::json>& answer, const std::string& why)>;

  explicit ActionCalls(std::chrono::milliseconds limit) : limit_(limit) {}

  struct Started {
    std::string echo;
    std::string frame;  // what to send
  };
  // Registers the action; `done` runs once, with its answer or without one.
  Started start(const std::string& action, const nlohmann::json& params, Done done, Clock::time_point now);
  // Drops a call that could not be sent, without running its `done`.
  void forget(const std::string& echo) { calls_.erase(echo); }
  // Hands an answer frame to its call; false when its echo is not one of ours (or has expired).
  bool answer(const nlohmann::json& frame);
  // Gives up the calls whose time is over.
  void expire(Clock::time_point now);
  // Gives up every call (the link went down).
  void abandonAll(const std::string& why);
  std::size_t waiting() const { return calls_.size(); }

 private:
  struct Call {
    Clock::time_point deadline;
    Done done;
  };
  std::chrono::milliseconds limit_;
  std::uint64_t next_ = 0;
  std::map<std::string, Call> calls_;
};

// True when an answer frame reports success (status "ok" or "async", retcode 0 or 1).
bool answerSucceeded(const nlohmann::json& answer);
// "retcode N: message" of a failed answer, for the log.
std::string answerFailure(const nlohmann::json& answer);

}  // namespace taoke::host
