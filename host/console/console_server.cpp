/*
 * Serves the settings console over HTTP with Boost.Beast on two threads. The io thread accepts
 * connections and drives every Session: it reads a request, checks the token, checks the origin of
 * a POST, and answers with a page file, a login or a long poll. API calls go to the worker thread,
 * which runs them one at a time in queue order and posts each answer back to the io thread.
 * afterPluginWork records the window into the shared WindowState and, on a change, posts
 * wakeWaiters to the io thread. stop() closes the connections on the io thread, then ends the io
 * thread, then the worker.
 */
#include "host/console/console_server.h"

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

#include "host/console/console_access.h"
#include "host/console/console_api.h"
#include "host/console/console_page.h"
#include "host/console/window_state.h"

namespace taoke::host {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Json = nlohmann::ordered_json;

namespace {

// Limits that keep a misbehaving or hostile client from using up the host.
constexpr std::size_t kBodyLimit = 64 * 1024;
constexpr std::uint32_t kHeaderLimit = 16 * 1024;
// Counted through connections_; a connection accepted beyond this is closed at once.
constexpr int kMaxConnections = 64;
// Polls past this count get 503 instead of waiting.
constexpr std::size_t kMaxWaitingPolls = 16;
// A poll with no change is answered after this long, within the idle timeout.
constexpr auto kPollWait = std::chrono::seconds(25);
constexpr auto kIdleTimeout = std::chrono::seconds(60);

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

// An absent header and an empty one both give an empty view.
std::string_view headerOf(const Request& request, http::field field) {
  const auto found = request.find(field);
  return found == request.end() ? std::string_view() : std::string_view(found->value().data(), found->value().size());
}

// The value of `name` in the query part of a target, or nullopt.
std::optional<std::string_view> queryValue(std::string_view query, std::string_view name) {
  // Takes the first pair whose key equals name exactly, without percent-decoding: in
  // "since=12&x=1", "since" gives "12". "sinceX=1" and a bare "since" do not match.
  while (!query.empty()) {
    const std::size_t end = query.find('&');
    const std::string_view pair = query.substr(0, end);
    query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
    if (pair.size() > name.size() && pair.substr(0, name.size()) == name && pair[name.size()] == '=')
      return pair.substr(name.size() + 1);
  }
  return std::nullopt;
}

std::optional<std::uint64_t> parseVersion(std::string_view text) {
  // At most 19 digits, so the value stays below 10^19 and fits in uint64; a sign or any other
  // character gives nullopt, and "042" gives 42.
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

// Every answer: no caching of the operator's data, no framing by other sites, nothing loaded
// from elsewhere.
void addCommonHeaders(Response& response) {
  response.set(http::field::server, "taoke-host console");
  response.set(http::field::cache_control, "no-store");
  response.set("X-Content-Type-Options", "nosniff");
  response.set("X-Frame-Options", "DENY");
  response.set("Referrer-Policy", "no-referrer");
  response.set("Content-Security-Policy",
               "default-src 'self'; frame-ancestors 'none'; base-uri 'none'; form-action 'self'");
}

Response jsonResponse(unsigned status, const Json& body, unsigned version, bool keepAlive) {
  Response response{static_cast<http::status>(status), version};
  response.set(http::field::content_type, "application/json; charset=utf-8");
  // Invalid UTF-8 in the body is replaced instead of making dump throw.
  response.body() = body.dump(-1, ' ', false, Json::error_handler_t::replace);
  response.keep_alive(keepAlive);
  addCommonHeaders(response);
  // Sets Content-Length from the body.
  response.prepare_payload();
  return response;
}

Response errorResponse(unsigned status, const std::string& text, unsigned version, bool keepAlive) {
  return jsonResponse(status, Json{{"error", text}}, version, keepAlive);
}

}  // namespace

class ConsoleServer::Impl {
 public:
  // Members are built in declaration order: options_ before access_ reads its token, and state_
  // before api_ keeps a reference to it.
  Impl(ConsoleBackend& backend, ConsoleOptions options)
      : options_(std::move(options)),
        access_(options_.token),
        api_(backend, state_, [this](const PluginUi& ui) { afterPluginWork(ui); }) {}

  ~Impl() { stop(); }

  // A second call while running returns true. With port 0, port_ takes the port the system chose.
  bool start(std::string& error) {
    if (running_) return true;
    beast::error_code ec;
    const auto address = asio::ip::make_address(options_.address, ec);
    if (ec) {
      error = "not an address: " + options_.address;
      return false;
    }
    const tcp::endpoint endpoint{address, options_.port};
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
      error = "cannot listen on " + options_.address + ":" + std::to_string(options_.port) + ": " + ec.message();
      acceptor_.close(ec);
      return false;
    }
    port_ = acceptor_.local_endpoint().port();
    running_ = true;
    // The first accept is queued before the io thread starts, so run() has work and does not
    // return at once.
    accept();
    ioThread_ = std::thread([this] {
      // A fault in one connection's handler must not take the console down.
      while (true) {
        try {
          // run() returns normally after stop(); an exception thrown by a handler only restarts
          // the loop.
          io_.run();
          return;
        } catch (const std::exception&) {
        }
      }
    });
    workerThread_ = std::thread([this] { workLoop(); });
    return true;
  }

  void stop();

  void afterPluginWork(const PluginUi& ui) {
    // Runs on the plug-in's thread, but waiters_ belongs to the io thread, so the waking is posted
    // there.
    if (state_.record(ui)) asio::post(io_, [this] { wakeWaiters(); });
  }

  std::uint16_t port() const { return port_; }

 private:
  class Session;
  struct Waiter {
    std::uint64_t since;
    std::weak_ptr<Session> session;
  };

  void accept();
  void wakeWaiters();

  // Runs `job` on the worker thread, in the order given.
  void schedule(std::function<void()> job) {
    {
      std::lock_guard lock(workMutex_);
      work_.push_back(std::move(job));
    }
    // Notified after the lock is released, so the worker does not wake only to wait on the mutex.
    workReady_.notify_one();
  }

  void workLoop() {
    while (true) {
      std::function<void()> job;
      {
        std::unique_lock lock(workMutex_);
        workReady_.wait(lock, [this] { return stopping_ || !work_.empty(); });
        // Checked before the queue, so jobs still queued at stop are never run.
        if (stopping_) return;
        job = std::move(work_.front());
        work_.pop_front();
      }
      // Runs outside the lock, so new jobs can be queued while one runs.
      job();
    }
  }

  ConsoleOptions options_;
  WindowState state_;
  ConsoleAccess access_;
  ConsoleApi api_;

  asio::io_context io_;
  tcp::acceptor acceptor_{io_};
  std::uint16_t port_ = 0;
  bool running_ = false;
  std::thread ioThread_;
  // Open connections; shared with the sessions, which may outlive this object's other members
  // while the io_context is destroyed.
  std::shared_ptr<std::atomic<int>> connections_ = std::make_shared<std::atomic<int>>(0);
  std::list<Waiter> waiters_;                   // io thread only
  std::list<std::weak_ptr<Session>> sessions_;  // io thread only

  std::mutex workMutex_;
  std::condition_variable workReady_;
  std::deque<std::function<void()>> work_;
  bool stopping_ = false;
  std::thread workerThread_;
};

// Kept alive by the shared_ptr each pending handler captures; the server holds only weak pointers,
// so a session ends with its last handler.
class ConsoleServer::Impl::Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Impl& server, tcp::socket socket)
      : server_(server),
        stream_(std::move(socket)),
        pollTimer_(stream_.get_executor()),
        connections_(server.connections_) {
    // The count is shared, so the decrement stays valid even if the server's other members are
    // gone.
    ++*connections_;
  }
  ~Session() { --*connections_; }

  void readRequest() {
    // A fresh parser for each request, with the size limits; the stream closes after kIdleTimeout
    // without traffic.
    parser_.emplace();
    parser_->body_limit(kBodyLimit);
    parser_->header_limit(kHeaderLimit);
    stream_.expires_after(kIdleTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
  }

  // Answers a waiting poll with what changed since it asked; false when it is not waiting.
  bool answerPoll() {
    // polling_ is cleared first so that the timer and wakeWaiters cannot both answer; cancelling
    // the timer makes its handler see an error and do nothing.
    if (!polling_) return false;
    polling_ = false;
    pollTimer_.cancel();
    send(jsonResponse(200, server_.state_.changesSince(pollSince_), version_, keepAlive_));
    return true;
  }

  void shutDown() {
    polling_ = false;
    pollTimer_.cancel();
    close();
  }

  bool pollingSince(std::uint64_t& since) const {
    since = pollSince_;
    return polling_;
  }

 private:
  void onRead(beast::error_code ec) {
    // Too-large requests get an answer as HTTP/1.1 without keep-alive, so the connection closes
    // after it; any other error, a timeout or the peer's end included, just closes.
    if (ec == http::error::body_limit) {
      send(errorResponse(413, "the request body is too large", 11, false));
      return;
    }
    if (ec == http::error::header_limit) {
      send(errorResponse(431, "the request header is too large", 11, false));
      return;
    }
    if (ec) return close();
    Request request = parser_->release();
    version_ = request.version();
    keepAlive_ = request.keep_alive();
    handle(request);
  }

  void handle(const Request& request) {
    const std::string_view target(request.target().data(), request.target().size());
    const std::size_t question = target.find('?');
    const std::string_view path = target.substr(0, question);
    const std::string_view query =
        question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
    const ConsoleAccess::Credential credential = server_.access_.credential(
        headerOf(request, http::field::cookie), headerOf(request, http::field::authorization));
    const bool loggedIn = credential != ConsoleAccess::Credential::None;
    const bool isGet = request.method() == http::verb::get;
    const bool isPost = request.method() == http::verb::post;

    // Checked before routing, so a POST to /login must pass the origin check as well.
    if (isPost && !mayChange(request, credential))
      return send(errorResponse(403, "cross-origin request refused", version_, keepAlive_));
    if (path == "/login") {
      if (!isPost) return send(errorResponse(405, "POST the token", version_, keepAlive_));
      return login(request.body());
    }
    if (path.substr(0, 5) == "/api/") {
      if (!loggedIn) return send(errorResponse(401, "log in with the console token", version_, keepAlive_));
      return api(path.substr(5), query, isGet, isPost, request.body());
    }
    if (!isGet) return send(errorResponse(405, "only GET here", version_, keepAlive_));
    // The login page and its files are for everyone; the console's only for those logged in.
    std::string_view name = path == "/" ? std::string_view(loggedIn ? "index.html" : "login.html") : path.substr(1);
    const PageFile* file = findPageFile(name);
    if (!file) return send(errorResponse(404, "not found", version_, keepAlive_));
    // An unknown file gets 404 even when logged out; otherwise a logged-out client gets only files
    // named "login.*", such as "login.css".
    if (!loggedIn && name.substr(0, 6) != "login.")
      return send(errorResponse(401, "log in with the console token", version_, keepAlive_));
    Response response{http::status::ok, version_};
    const std::string_view contentType = contentTypeOf(file->name);
    response.set(http::field::content_type, beast::string_view(contentType.data(), contentType.size()));
    response.body() = std::string(file->content);
    response.keep_alive(keepAlive_);
    addCommonHeaders(response);
    response.prepare_payload();
    send(std::move(response));
  }

  bool mayChange(const Request& request, ConsoleAccess::Credential credential) const {
    const auto origin = request.find(http::field::origin);
    std::optional<std::string_view> named;
    if (origin != request.end()) named = std::string_view(origin->value().data(), origin->value().size());
    return ConsoleAccess::mayChange(credential, named, headerOf(request, http::field::host));
  }

  void login(const std::string& body) {
    const Json request = Json::parse(body, nullptr, false);
    const bool right = request.is_object() && request.contains("token") && request["token"].is_string() &&
                       server_.access_.isToken(request["token"].get<std::string>());
    // Anything but a JSON object whose string "token" matches gets 401.
    if (!right) return send(errorResponse(401, "wrong token", version_, keepAlive_));
    Response response = jsonResponse(200, Json{{"ok", true}}, version_, keepAlive_);
    response.set(http::field::set_cookie, server_.access_.loginCookie());
    send(std::move(response));
  }

  void api(std::string_view call, std::string_view query, bool isGet, bool isPost, const std::string& body) {
    // Long polls are handled here on the io thread and never occupy the worker.
    if (call == "changes") {
      if (!isGet) return send(errorResponse(405, "GET /api/changes", version_, keepAlive_));
      const auto since = parseVersion(queryValue(query, "since").value_or(""));
      if (!since) return send(errorResponse(400, "since=N is needed", version_, keepAlive_));
      return waitForChanges(*since);
    }
    std::function<ApiAnswer(ConsoleApi&)> work;
    if (call == "window" && isGet) {
      work = [](ConsoleApi& api) { return api.window(); };
    } else if (call == "status" && isGet) {
      work = [](ConsoleApi& api) { return api.status(); };
    } else if (ConsoleApi::isAction(call) && isPost) {
      // The name and the body are copied, because the request they point into is gone once handle
      // returns.
      work = [action = std::string(call), body](ConsoleApi& api) { return api.act(action, body); };
    } else if (call == "window" || call == "status" || ConsoleApi::isAction(call)) {
      return send(errorResponse(405, "wrong method", version_, keepAlive_));
    } else {
      return send(errorResponse(404, "no such call", version_, keepAlive_));
    }
    // The job holds self until the answer is written. An exception becomes a 500, and the answer
    // is posted back because the stream is used only on the io thread.
    server_.schedule([self = shared_from_this(), work = std::move(work)] {
      ApiAnswer answer;
      try {
        answer = work(self->server_.api_);
      } catch (const std::exception& error) {
        answer = ApiAnswer{500, Json{{"error", error.what()}}};
      }
      asio::post(self->stream_.get_executor(), [self, answer = std::move(answer)] {
        self->send(jsonResponse(answer.status, answer.body, self->version_, self->keepAlive_));
      });
    });
  }

  void waitForChanges(std::uint64_t since) {
    const std::uint64_t now = server_.state_.version();
    // Any version other than the current one is answered at once: since=5 with version 7 gets the
    // changes, and so does since=9, which is ahead. Only since=7 waits.
    if (now > since || since > now)
      return send(jsonResponse(200, server_.state_.changesSince(since), version_, keepAlive_));
    // Only the polls still waiting count; the others have been answered.
    std::uint64_t ignored = 0;
    // Drops waiters whose session has ended or was already answered before the cap is checked.
    std::erase_if(server_.waiters_, [&](const Waiter& waiter) {
      const auto session = waiter.session.lock();
      return !session || !session->pollingSince(ignored);
    });
    if (server_.waiters_.size() >= kMaxWaitingPolls)
      return send(errorResponse(503, "too many consoles are waiting", version_, keepAlive_));
    polling_ = true;
    pollSince_ = since;
    server_.waiters_.push_back({since, weak_from_this()});
    // The stream's own timer would close the connection; a quiet poll is answered instead.
    stream_.expires_never();
    pollTimer_.expires_after(kPollWait);
    pollTimer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      // A cancelled timer (answered or shut down) gives an error and is ignored.
      if (!ec) self->answerPoll();
    });
  }

  void send(Response response) {
    // The response lives in a shared_ptr held by the handler until the write completes.
    auto shared = std::make_shared<Response>(std::move(response));
    const bool keepAlive = shared->keep_alive();
    stream_.expires_after(kIdleTimeout);
    http::async_write(stream_, *shared,
                      [self = shared_from_this(), shared, keepAlive](beast::error_code ec, std::size_t) {
                        // The next request is read only after this answer is written, so a
                        // connection carries one request at a time.
                        if (ec || !keepAlive) return self->close();
                        self->readRequest();
                      });
  }

  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  Impl& server_;
  beast::tcp_stream stream_;
  asio::steady_timer pollTimer_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::shared_ptr<std::atomic<int>> connections_;
  // Used for errors sent before any request has been parsed.
  unsigned version_ = 11;
  bool keepAlive_ = false;
  bool polling_ = false;
  std::uint64_t pollSince_ = 0;
};

void ConsoleServer::Impl::accept() {
  acceptor_.async_accept(io_, [this](beast::error_code ec, tcp::socket socket) {
    // A closed acceptor ends the loop; any other error just re-arms the accept below.
    if (ec == asio::error::operation_aborted || !acceptor_.is_open()) return;
    if (!ec) {
      if (*connections_ >= kMaxConnections) {
        beast::error_code ignored;
        socket.close(ignored);
      } else {
        // Sessions that have ended are pruned here, so the list stays bounded as connections come
        // and go.
        std::erase_if(sessions_, [](const std::weak_ptr<Session>& session) { return session.expired(); });
        auto session = std::make_shared<Session>(*this, std::move(socket));
        sessions_.push_back(session);
        session->readRequest();
      }
    }
    accept();
  });
}

void ConsoleServer::Impl::stop() {
  if (!running_) return;
  running_ = false;
  // Every connection is closed, so that clients waiting for an answer learn at once.
  std::promise<void> closed;
  // The acceptor and sessions_ belong to the io thread, so they are closed there. Waiting on
  // closed keeps the reference valid until the post has run.
  asio::post(io_, [this, &closed] {
    beast::error_code ignored;
    acceptor_.close(ignored);
    for (const std::weak_ptr<Session>& session : sessions_)
      if (const auto open = session.lock()) open->shutDown();
    sessions_.clear();
    closed.set_value();
  });
  closed.get_future().wait();
  // The io thread ends before the worker, and any job still queued is dropped by workLoop.
  io_.stop();
  ioThread_.join();
  {
    std::lock_guard lock(workMutex_);
    stopping_ = true;
  }
  workReady_.notify_all();
  workerThread_.join();
}

void ConsoleServer::Impl::wakeWaiters() {
  const std::uint64_t version = state_.version();
  for (auto waiter = waiters_.begin(); waiter != waiters_.end();) {
    const auto session = waiter->session.lock();
    // A waiter still at or past the current version keeps waiting. A live one behind it is
    // answered, for example since=4 at version 5, and a dead one is only removed.
    if (session && waiter->since >= version) {
      ++waiter;
      continue;
    }
    if (session) session->answerPoll();
    waiter = waiters_.erase(waiter);
  }
}

ConsoleServer::ConsoleServer(ConsoleBackend& backend, ConsoleOptions options)
    : impl_(std::make_unique<Impl>(backend, std::move(options))) {}

ConsoleServer::~ConsoleServer() = default;

bool ConsoleServer::start(std::string& error) { return impl_->start(error); }

void ConsoleServer::stop() { impl_->stop(); }

void ConsoleServer::afterPluginWork(const PluginUi& ui) { impl_->afterPluginWork(ui); }

std::uint16_t ConsoleServer::port() const { return impl_->port(); }

}  // namespace taoke::host
