#include "onebot_standin.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <optional>
#include <map>
#include <mutex>
#include <thread>

#include <boost/asio.hpp>
#include <boost/beast.hpp>

namespace taoke::standin {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using nlohmann::json;

namespace {

// &amp; is replaced last so that "&amp;#91;" becomes "&#91;" and not "[".
std::string unescapeCq(std::string text) {
  const std::pair<const char*, const char*> escapes[] = {{"&#91;", "["}, {"&#93;", "]"}, {"&#44;", ","}, {"&amp;", "&"}};
  for (const auto& [from, to] : escapes) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
      text.replace(at, std::string(from).size(), to);
  }
  return text;
}

std::int64_t unixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

// Splits a CQ-code string into segments: text between codes becomes text segments, and each
// [CQ:type,key=value,...] becomes a segment with those keys as data. Example: "hi[CQ:at,qq=1]"
// gives text "hi" then {type "at", data {qq "1"}}. A "[CQ:" with no closing "]" ends the parse,
// and the rest, code included, stays text.
json cqStringToSegments(const std::string& message) {
  json segments = json::array();
  auto addText = [&segments](const std::string& text) {
    if (!text.empty()) segments.push_back({{"type", "text"}, {"data", {{"text", unescapeCq(text)}}}});
  };
  std::size_t at = 0;
  while (at < message.size()) {
    const std::size_t open = message.find("[CQ:", at);
    const std::size_t close = open == std::string::npos ? std::string::npos : message.find(']', open);
    if (close == std::string::npos) break;
    // When the code starts right at `at`, the substring is empty and addText skips it.
    addText(message.substr(at, open - at));
    const std::string body = message.substr(open + 4, close - open - 4);
    std::size_t comma = body.find(',');
    json segment{{"type", body.substr(0, comma)}, {"data", json::object()}};
    while (comma != std::string::npos) {
      const std::size_t next = body.find(',', comma + 1);
      // An item runs to the next comma or the end of the body; a key without "=" gets the empty
      // value, and only values are unescaped.
      const std::string item = body.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1);
      const std::size_t equals = item.find('=');
      segment["data"][item.substr(0, equals)] = equals == std::string::npos ? "" : unescapeCq(item.substr(equals + 1));
      comma = next;
    }
    segments.push_back(segment);
    at = close + 1;
  }
  addText(message.substr(at));
  return segments;
}

// Handlers capture shared_from_this so the state lives as long as any pending operation.
struct OnebotStandin::State : std::enable_shared_from_this<OnebotStandin::State> {
  StandinOptions options;
  asio::io_context io;
  // Keeps io.run() from returning while nothing is pending, for example between drop and restore;
  // the destructor releases it.
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  tcp::acceptor acceptor{io};
  asio::steady_timer heartbeatTimer{io};
  asio::steady_timer reconnectTimer{io};
  // The requested port until listen binds, then the bound one; 0 asks for any free port.
  std::uint16_t port = 0;
  // Set by drop and the destructor and cleared by restore; listen, connectOut, retryOut and opened
  // do nothing new while it is set.
  bool down = false;

  // One WebSocket with its read buffer and a queue of frames to write, of which only the front is
  // being written. open turns false on close, so late handlers stop.
  struct Connection {
    explicit Connection(tcp::socket socket) : ws(std::move(socket)) {}
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
    std::deque<std::string> writes;
    bool open = true;
  };
  // The current connection; opened closes an older one when a new one arrives.
  std::shared_ptr<Connection> connection;

  // mutex guards actions, failures, isConnected, connections and refusals; changed is notified
  // after each change so waiters recheck.
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::vector<json> actions;
  std::map<std::string, std::pair<int, int>> failures;  // action -> (retcode, count)
  bool isConnected = false;
  int connections = 0;
  int refusals = 0;
  // Counter for message_id answers, used only on the io thread.
  std::int64_t messageIds = 0;
  std::thread thread;

  void trace(const std::string& line) {
    if (options.trace) options.trace(line);
  }

  // Listens on `port` (any free one when 0); a port still taken is tried again shortly.
  void listen() {
    if (down) return;
    const tcp::endpoint where(asio::ip::make_address("127.0.0.1"), port);
    beast::error_code error;
    acceptor.open(where.protocol(), error);
    // reuse_address lets restore bind the same port again soon after drop.
    if (!error) acceptor.set_option(asio::socket_base::reuse_address(true), error);
    if (!error) acceptor.bind(where, error);
    if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
    // Retries go through reconnectTimer, which drop and the destructor cancel, so the loop ends
    // once down is set.
    if (error) {
      acceptor.close(error);
      reconnectTimer.expires_after(std::chrono::milliseconds(100));
      reconnectTimer.async_wait([self = shared_from_this()](beast::error_code error) {
        if (!error) self->listen();
      });
      return;
    }
    // Records the real port when 0 was asked for, so url() and a later restore use it.
    port = acceptor.local_endpoint().port();
    accept();
  }

  void accept() {
    acceptor.async_accept([self = shared_from_this()](beast::error_code error, tcp::socket socket) {
      // An error, such as the acceptor closed by drop, ends the accept loop; the next listen
      // starts a new one.
      if (error) return;
      self->handshakeIn(std::move(socket));
      self->accept();
    });
  }

  void handshakeIn(tcp::socket socket) {
    auto stream = std::make_shared<beast::tcp_stream>(std::move(socket));
    auto buffer = std::make_shared<beast::flat_buffer>();
    auto request = std::make_shared<http::request<http::string_body>>();
    // The HTTP upgrade request is read first, so the Authorization header is checked before the
    // WebSocket accept.
    http::async_read(*stream, *buffer, *request, [self = shared_from_this(), stream, buffer, request](beast::error_code error, std::size_t) {
      if (error) return;
      std::string presented;
      if (auto field = request->find(http::field::authorization); field != request->end()) {
        presented = std::string(field->value());
        // A "Bearer " prefix is stripped; a header without it is compared whole.
        if (presented.rfind("Bearer ", 0) == 0) presented = presented.substr(7);
      }
      // With no configured token every client is let in. Otherwise a wrong or missing token counts
      // a refusal, gets 401 over plain HTTP, and the socket is shut.
      if (!self->options.accessToken.empty() && presented != self->options.accessToken) {
        {
          std::lock_guard lock(self->mutex);
          ++self->refusals;
        }
        self->changed.notify_all();
        // 11 is Beast's encoding of HTTP/1.1.
        auto response = std::make_shared<http::response<http::string_body>>(http::status::unauthorized, 11);
        response->body() = "wrong access token";
        response->prepare_payload();
        // stream and response are captured so they live until the write finishes.
        http::async_write(*stream, *response, [stream, response](beast::error_code, std::size_t) {
          beast::error_code ignored;
          stream->socket().shutdown(tcp::socket::shutdown_both, ignored);
        });
        return;
      }
      // The socket moves into the WebSocket, which accepts using the request already read.
      auto connection = std::make_shared<Connection>(stream->release_socket());
      connection->ws.set_option(websocket::stream_base::decorator([self](websocket::response_type& response) {
        response.set("X-Self-ID", std::to_string(self->options.selfId));
      }));
      connection->ws.async_accept(*request, [self, connection](beast::error_code error) {
        if (!error) self->opened(connection);
      });
    });
  }

  void connectOut() {
    if (down) return;
    const std::string url = options.reverseUrl;  // ws://HOST:PORT/PATH
    const std::string rest = url.substr(5);
    const std::size_t slash = rest.find('/');
    const std::string hostPort = rest.substr(0, slash);
    const std::string target = slash == std::string::npos ? "/" : rest.substr(slash);
    const std::size_t colon = hostPort.rfind(':');
    auto socket = std::make_shared<tcp::socket>(io);
    const tcp::endpoint where(asio::ip::make_address(hostPort.substr(0, colon)),
                              static_cast<std::uint16_t>(std::stoi(hostPort.substr(colon + 1))));
    // The socket is shared so it lives until the connect completes; a failure schedules retryOut.
    socket->async_connect(where, [self = shared_from_this(), socket, hostPort, target](beast::error_code error) {
      if (error) return self->retryOut();
      auto connection = std::make_shared<Connection>(std::move(*socket));
      // The upgrade request names the account and the Universal role, and sends the token as
      // Bearer when one is set.
      connection->ws.set_option(websocket::stream_base::decorator([self](websocket::request_type& request) {
        request.set("X-Self-ID", std::to_string(self->options.selfId));
        request.set("X-Client-Role", "Universal");
        if (!self->options.accessToken.empty()) request.set(http::field::authorization, "Bearer " + self->options.accessToken);
      }));
      connection->ws.async_handshake(hostPort, target, [self, connection](beast::error_code error) {
        if (error) return self->retryOut();
        self->opened(connection);
      });
    });
  }

  // Waits options.reconnect before dialing again; a cancelled timer ends the loop.
  void retryOut() {
    if (down) return;
    reconnectTimer.expires_after(options.reconnect);
    reconnectTimer.async_wait([self = shared_from_this()](beast::error_code error) {
      if (!error) self->connectOut();
    });
  }

  void opened(const std::shared_ptr<Connection>& opened) {
    // A handshake that completes after drop is discarded by closing its socket.
    if (down) {
      beast::error_code ignored;
      beast::get_lowest_layer(opened->ws).socket().close(ignored);
      return;
    }
    // The old connection is closed; its failing read later finds it no longer current.
    if (connection) close(connection);
    connection = opened;
    connection->ws.read_message_max(64 * 1024 * 1024);
    {
      std::lock_guard lock(mutex);
      isConnected = true;
      ++connections;
    }
    changed.notify_all();
    // The lifecycle connect event is the first frame on each new connection, queued before reading
    // starts.
    write(json{{"time", unixNow()}, {"self_id", options.selfId}, {"post_type", "meta_event"},
               {"meta_event_type", "lifecycle"}, {"sub_type", "connect"}}.dump());
    read(connection);
    // A zero interval sends no heartbeats.
    if (options.heartbeat.count() > 0) beat();
  }

  void beat() {
    heartbeatTimer.expires_after(options.heartbeat);
    heartbeatTimer.async_wait([self = shared_from_this()](beast::error_code error) {
      // Stops when cancelled, when no connection remains, or when stopHeartbeats set the interval
      // to 0; otherwise it sends one heartbeat and rearms.
      if (error || !self->connection || self->options.heartbeat.count() == 0) return;
      self->write(json{{"time", unixNow()}, {"self_id", self->options.selfId}, {"post_type", "meta_event"},
                       {"meta_event_type", "heartbeat"}, {"interval", self->options.heartbeat.count()},
                       {"status", {{"online", true}, {"good", true}}}}.dump());
      self->beat();
    });
  }

  void read(const std::shared_ptr<Connection>& connection) {
    connection->ws.async_read(connection->buffer, [self = shared_from_this(), connection](beast::error_code error, std::size_t) {
      // A read error, including one caused by close, hands the connection to closed.
      if (error) return self->closed(connection);
      const std::string frame = beast::buffers_to_string(connection->buffer.data());
      // The whole buffer is consumed, so each frame starts from an empty buffer.
      connection->buffer.consume(connection->buffer.size());
      self->action(frame);
      self->read(connection);
    });
  }

  void action(const std::string& frame) {
    // Parsing without exceptions: a frame that is not a JSON object is dropped with no record and
    // no answer.
    json call = json::parse(frame, nullptr, false);
    if (!call.is_object()) return;
    trace("action out: " + frame);
    const std::string name = call.value("action", "");
    std::optional<std::pair<int, int>> failure;
    {
      std::lock_guard lock(mutex);
      json recorded = call;
      // receivedMs uses the steady clock and is added only to the recorded copy, not to the call
      // being answered.
      recorded["receivedMs"] = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now().time_since_epoch()).count();
      actions.push_back(std::move(recorded));
      // An armed failure applies while its count is above zero, and each use spends one. Example:
      // failNext("send_group_msg", 100, 2) fails the next two such calls with retcode 100; later
      // ones succeed.
      if (auto found = failures.find(name); found != failures.end() && found->second.second > 0) {
        --found->second.second;
        failure = found->second;
      }
    }
    changed.notify_all();
    // The call's echo field (null when absent) is returned so the caller can match the answer to
    // its request.
    json answer{{"status", "ok"}, {"retcode", 0}, {"data", nullptr}, {"echo", call.contains("echo") ? call["echo"] : json()}};
    if (failure) {
      answer["status"] = "failed";
      answer["retcode"] = failure->first;
      answer["wording"] = "stand-in failure";
    } else if (name == "send_group_msg" || name == "send_private_msg") {
      // message_id counts up from 1 across both send actions and is never reset.
      answer["data"] = {{"message_id", ++messageIds}};
    } else if (name == "get_login_info") {
      answer["data"] = {{"user_id", options.selfId}, {"nickname", "淘客机器人"}};
    } else if (name == "get_group_list") {
      answer["data"] = json::array();
      for (const auto& [group, groupName] : options.groups)
        answer["data"].push_back({{"group_id", group}, {"group_name", groupName}, {"member_count", 10}, {"max_member_count", 200}});
    } else if (name == "get_friend_list" || name == "get_group_member_list") {
      answer["data"] = json::array();
    } else if (name == "set_group_add_request" || name == "set_friend_add_request") {
    } else {
      // Any other action fails with retcode 1404.
      answer["status"] = "failed";
      answer["retcode"] = 1404;
    }
    write(answer.dump());
  }

  void write(std::string frame) {
    // Frames written while nothing is connected are dropped.
    if (!connection) return;
    connection->writes.push_back(std::move(frame));
    // Only the first queued frame starts a write; completion handlers chain the rest, so at most
    // one async_write runs per connection, as Beast requires.
    if (connection->writes.size() == 1) writeNext(connection);
  }

  void writeNext(const std::shared_ptr<Connection>& connection) {
    if (connection->writes.empty() || !connection->open) return;
    connection->ws.async_write(asio::buffer(connection->writes.front()), [self = shared_from_this(), connection](beast::error_code error, std::size_t) {
      // After close the queue is left as it is and nothing more is written.
      if (!connection->open) return;
      connection->writes.pop_front();
      // The frame is popped even when its write failed.
      if (error) return self->closed(connection);
      self->writeNext(connection);
    });
  }

  // Marks the connection closed and shuts its socket; a pending read then fails and reaches
  // closed.
  void close(const std::shared_ptr<Connection>& which) {
    which->open = false;
    beast::error_code ignored;
    beast::get_lowest_layer(which->ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(which->ws).socket().close(ignored);
  }

  void closed(const std::shared_ptr<Connection>& which) {
    which->open = false;
    // A replaced connection is only marked; shared state changes only for the current one.
    if (which != connection) return;
    connection.reset();
    heartbeatTimer.cancel();
    {
      std::lock_guard lock(mutex);
      isConnected = false;
    }
    changed.notify_all();
    // In reverse mode a lost connection is dialed again after options.reconnect; retryOut does
    // nothing once down is set.
    if (options.reverse) retryOut();
  }

  // Runs the task on the io thread and blocks until it finishes, returning its result. Capturing
  // by reference holds because the caller waits on the future. Calling it from the io thread
  // itself would never return.
  template <class Task>
  auto onIo(Task task) {
    std::promise<decltype(task())> done;
    auto result = done.get_future();
    asio::post(io, [&] {
      if constexpr (std::is_void_v<decltype(task())>) {
        task();
        done.set_value();
      } else {
        done.set_value(task());
      }
    });
    return result.get();
  }
};

// In listening mode the acceptor binds before the thread starts, so port() is known once
// construction returns unless the port was taken. Reverse mode posts the first dial to the io
// thread.
OnebotStandin::OnebotStandin(StandinOptions options) : state_(std::make_shared<State>()) {
  state_->options = std::move(options);
  state_->port = state_->options.port;
  if (!state_->options.reverse) state_->listen();
  state_->thread = std::thread([state = state_] { state->io.run(); });
  if (state_->options.reverse) asio::post(state_->io, [state = state_] { state->connectOut(); });
}

OnebotStandin::~OnebotStandin() {
  // Shutdown runs on the io thread so it cannot interleave with handlers; only then is the work
  // guard released, io stopped and the thread joined.
  state_->onIo([this] {
    state_->down = true;
    beast::error_code ignored;
    state_->acceptor.close(ignored);
    state_->reconnectTimer.cancel();
    state_->heartbeatTimer.cancel();
    if (state_->connection) state_->close(state_->connection);
  });
  state_->work.reset();
  state_->io.stop();
  state_->thread.join();
}

std::uint16_t OnebotStandin::port() const { return state_->port; }
std::string OnebotStandin::url() const { return "ws://127.0.0.1:" + std::to_string(state_->port) + "/"; }

bool OnebotStandin::connected() const {
  std::lock_guard lock(state_->mutex);
  return state_->isConnected;
}

// Returns at once when already connected; otherwise it waits up to `limit` for a change that finds
// isConnected true.
bool OnebotStandin::waitConnected(std::chrono::milliseconds limit) const {
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_for(lock, limit, [this] { return state_->isConnected; });
}

int OnebotStandin::connections() const {
  std::lock_guard lock(state_->mutex);
  return state_->connections;
}

int OnebotStandin::refusals() const {
  std::lock_guard lock(state_->mutex);
  return state_->refusals;
}

// Missing self_id and time are filled in, and with arrayMessages a string message becomes
// segments. Returns false when no connection is open.
bool OnebotStandin::push(json event) {
  if (!event.contains("self_id")) event["self_id"] = state_->options.selfId;
  if (!event.contains("time")) event["time"] = unixNow();
  if (state_->options.arrayMessages && event.contains("message") && event["message"].is_string())
    event["message"] = cqStringToSegments(event["message"].get<std::string>());
  return sendRaw(event.dump());
}

// Every frame is prepared first, then all are queued in one io task, so no other frame can fall
// between them.
bool OnebotStandin::pushAll(std::vector<json> events) {
  std::vector<std::string> frames;
  for (json& event : events) {
    if (!event.contains("self_id")) event["self_id"] = state_->options.selfId;
    if (!event.contains("time")) event["time"] = unixNow();
    if (state_->options.arrayMessages && event.contains("message") && event["message"].is_string())
      event["message"] = cqStringToSegments(event["message"].get<std::string>());
    frames.push_back(event.dump());
  }
  return state_->onIo([this, &frames] {
    if (!state_->connection) return false;
    for (std::string& frame : frames) state_->write(std::move(frame));
    return true;
  });
}

// message_id is 1 and the sender's nickname is "member"; raw_message keeps the CQ string even when
// message becomes segments.
bool OnebotStandin::pushGroupMessage(std::int64_t group, std::int64_t user, const std::string& message) {
  return push(json{{"post_type", "message"}, {"message_type", "group"}, {"sub_type", "normal"}, {"message_id", 1},
                   {"group_id", group}, {"user_id", user}, {"message", message}, {"raw_message", message}, {"font", 0},
                   {"sender", {{"user_id", user}, {"nickname", "member"}}}});
}

bool OnebotStandin::sendRaw(std::string frame) {
  // Only frames shorter than 2000 bytes are traced.
  if (frame.size() < 2000) state_->trace("event in: " + frame);
  return state_->onIo([this, &frame] {
    if (!state_->connection) return false;
    state_->write(std::move(frame));
    return true;
  });
}

// The zero interval also keeps beat from starting after a reconnect, since opened checks it.
void OnebotStandin::stopHeartbeats() {
  state_->onIo([this] {
    state_->options.heartbeat = std::chrono::milliseconds(0);
    state_->heartbeatTimer.cancel();
  });
}

// Like the destructor but keeps the thread running. closed is called directly, so isConnected is
// false before drop returns; with down set, its retryOut does nothing.
void OnebotStandin::drop() {
  state_->onIo([this] {
    state_->down = true;
    beast::error_code ignored;
    state_->acceptor.close(ignored);
    state_->reconnectTimer.cancel();
    if (state_->connection) {
      auto connection = state_->connection;
      state_->close(connection);
      state_->closed(connection);
    }
  });
}

// Clears down and starts again: reverse mode dials at once, and listening mode binds the port
// recorded by the last listen.
void OnebotStandin::restore() {
  state_->onIo([this] {
    state_->down = false;
    if (state_->options.reverse) {
      state_->connectOut();
    } else {
      state_->listen();
    }
  });
}

// Replaces any earlier failure armed for the action; a count of 0 disarms it.
void OnebotStandin::failNext(const std::string& action, int retcode, int count) {
  std::lock_guard lock(state_->mutex);
  state_->failures[action] = {retcode, count};
}

std::vector<json> OnebotStandin::actions() const {
  std::lock_guard lock(state_->mutex);
  // Returns a copy, so the caller reads it without the lock.
  return state_->actions;
}

std::vector<json> OnebotStandin::actionsNamed(const std::string& action) const {
  std::lock_guard lock(state_->mutex);
  std::vector<json> named;
  for (const json& call : state_->actions)
    if (call.value("action", "") == action) named.push_back(call);
  return named;
}

// Waits up to `limit` for at least `count` recorded actions with that name since the last
// clearActions. It then returns every such action, which may be fewer after a timeout.
std::vector<json> OnebotStandin::waitForActions(const std::string& action, std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(state_->mutex);
  auto named = [&] {
    std::vector<json> found;
    for (const json& call : state_->actions)
      if (call.value("action", "") == action) found.push_back(call);
    return found;
  };
  state_->changed.wait_for(lock, limit, [&] { return named().size() >= count; });
  return named();
}

// Clears only the record; armed failures and counters stay.
void OnebotStandin::clearActions() {
  std::lock_guard lock(state_->mutex);
  state_->actions.clear();
}

}  // namespace taoke::standin
