// A OneBot v11 implementation stand-in for the robot host's tests and demo: a real WebSocket on
// 127.0.0.1, forward (it listens, the host connects) or reverse (it connects to the host), with
// the access token checked or sent. It records every action, answers the ones the host uses,
// pushes events (messages as CQ strings or as segment arrays) and drops and restores the link on
// command. Every method may be called from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace taoke::standin {

struct StandinOptions {
  bool reverse = false;             // connect to `reverseUrl` instead of listening
  std::uint16_t port = 0;           // forward: where to listen (0: any free port)
  std::string reverseUrl;           // reverse: ws://127.0.0.1:PORT/
  std::string accessToken;          // forward: required; reverse: sent
  bool arrayMessages = false;       // messages as segment arrays instead of CQ strings
  std::int64_t selfId = 10001;
  std::chrono::milliseconds heartbeat{0};  // 0: none
  std::chrono::milliseconds reconnect{300};
  std::vector<std::pair<std::int64_t, std::string>> groups;  // get_group_list
  // Called with each action as it arrives and each event as it is pushed (for the demo's print).
  std::function<void(const std::string& line)> trace;
};

class OnebotStandin {
 public:
  explicit OnebotStandin(StandinOptions options);
  ~OnebotStandin();
  OnebotStandin(const OnebotStandin&) = delete;
  OnebotStandin& operator=(const OnebotStandin&) = delete;

  std::uint16_t port() const;  // forward mode's listening port
  std::string url() const;     // forward mode: ws://127.0.0.1:PORT/

  bool connected() const;
  bool waitConnected(std::chrono::milliseconds limit) const;
  // Connections the host made (forward) or the stand-in made (reverse) so far.
  int connections() const;
  // Handshakes refused for a wrong token (forward mode).
  int refusals() const;

  // Pushes an event; `self_id` and `time` are added, and a CQ-string "message" becomes an array
  // in array mode. False when no host is connected.
  bool push(nlohmann::json event);
  // Pushes several events at once, written back to back.
  bool pushAll(std::vector<nlohmann::json> events);
  bool pushGroupMessage(std::int64_t group, std::int64_t user, const std::string& message);
  // Sends a frame as it is (malformed or huge ones).
  bool sendRaw(std::string frame);

  // Stops the heartbeats while the connection stays open, as a hung implementation does.
  void stopHeartbeats();

  // Closes the link and keeps it down (forward: stops listening; reverse: stops connecting).
  void drop();
  void restore();

  // Makes the next answers to `action` failures with `retcode`, `count` times.
  void failNext(const std::string& action, int retcode, int count = 1);

  // Each action as it came, with "receivedMs" added (the steady clock's milliseconds).
  std::vector<nlohmann::json> actions() const;
  std::vector<nlohmann::json> actionsNamed(const std::string& action) const;
  // Waits until `count` actions of that name arrived; gives them.
  std::vector<nlohmann::json> waitForActions(const std::string& action, std::size_t count, std::chrono::milliseconds limit) const;
  void clearActions();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// A CQ-code string as segments: text segments unescaped, code parameters unescaped.
nlohmann::json cqStringToSegments(const std::string& message);

}  // namespace taoke::standin
