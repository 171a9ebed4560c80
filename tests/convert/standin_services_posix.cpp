#include "standin_services.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace taoke::test {
namespace {

std::string sourceDir() {
  // An environment override wins; otherwise the path fixed at build time is used.
  const char* dir = std::getenv("TAOKE_SOURCE_DIR");
  return dir ? dir : TAOKE_DEFAULT_SOURCE_DIR;
}

// libcurl write callback: it appends each chunk to the std::string given as WRITEDATA and reports
// every byte as taken, because libcurl aborts the transfer when the returned count differs.
size_t appendBody(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// Each element of the list is a two-element array [name, value], and its order is kept.
std::vector<std::pair<std::string, std::string>> pairsOf(const nlohmann::json& list) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& pair : list) {
    pairs.emplace_back(bytesFromLatin1Json(pair.at(0).get<std::string>()),
                       bytesFromLatin1Json(pair.at(1).get<std::string>()));
  }
  return pairs;
}

std::string field(const nlohmann::json& entry, const char* name) {
  return bytesFromLatin1Json(entry.at(name).get<std::string>());
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The cast to unsigned char keeps bytes above 0x7F out of the negative range that std::tolower
    // does not accept.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

std::string bytesFromLatin1Json(std::string_view utf8) {
  std::string bytes;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (i + 1 < utf8.size()) {  // two-byte UTF-8 form of U+0080-U+00FF
      // Example: U+00E9 arrives as C3 A9; (0xC3 & 0x1F) << 6 is 0xC0, and 0xA9 & 0x3F is 0x29,
      // giving the single byte 0xE9. A lead byte in the last position has no partner and is
      // dropped.
      bytes += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
      ++i;
    }
  }
  return bytes;
}

std::string StandinRequest::queryValue(std::string_view key) const {
  for (const auto& [k, v] : query) {
    if (k == key) return v;
  }
  return "";
}

std::string StandinRequest::header(std::string_view name) const {
  for (const auto& [k, v] : headers) {
    if (sameIgnoringCase(k, name)) return v;
  }
  return "";
}

std::vector<std::string> StandinRequest::queryKeys() const {
  std::vector<std::string> keys;
  for (const auto& pair : query) keys.push_back(pair.first);
  return keys;
}

StandinServices::StandinServices(bool mirrorPeer) {
  // mkdtemp replaces the XXXXXX in place, so the array must be writable.
  char pattern[] = "/tmp/taoke-standins-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("no temporary directory");
  directory_ = pattern;
  const std::string readyFile = directory_ + "/ready.json";
  const std::string script = sourceDir() + "/tools/standins/standins.py";
  std::vector<std::string> args{TAOKE_PYTHON3, script, "--ready-file", readyFile, "--log",
                                directory_ + "/requests.jsonl"};
  if (mirrorPeer) args.push_back("--mirror");
  args.push_back("--stop-when-input-closes");
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // The stand-ins read their standard input from a pipe whose only writing end this process holds
  // (close-on-exec, so no other child inherits it): however this process ends, even killed, the
  // pipe closes and the stand-ins stop.
  int lifeline[2];
  // O_CLOEXEC applies to both ends; dup2 onto STDIN_FILENO gives the child a descriptor without
  // that flag, so only its standard input survives the exec.
  if (pipe2(lifeline, O_CLOEXEC) != 0) {
    removeDirectory();
    throw std::runtime_error("no pipe for the stand-in services");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, lifeline[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawn(&pid_, TAOKE_PYTHON3, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must not keep the read end open, or the pipe would never report end of input to the
  // child.
  close(lifeline[0]);
  lifeline_ = lifeline[1];
  if (spawned != 0) {
    pid_ = -1;
    // With pid_ at -1, stop() only closes the write end and removes the folder.
    stop();
    throw std::runtime_error("cannot start the stand-in services");
  }

  try {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(readyFile)) {
      // Reaping with WNOHANG detects a child that died before writing the ready file, so the loop
      // fails at once instead of waiting the full 20 seconds.
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
      if (pid_ < 0 || std::chrono::steady_clock::now() > deadline) {
        throw std::runtime_error("the stand-in services did not start");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::ifstream in(readyFile);
    const auto ready = nlohmann::json::parse(in);
    httpsPort_ = ready.at("https").get<int>();
    httpPort_ = ready.at("http").get<int>();
    connectTo_ = ready.at("connect_to").get<std::string>();
  } catch (...) {
    // The destructor does not run for an object that was never made.
    stop();
    throw;
  }
  setenv("TAOKE_CONNECT_TO", connectTo_.c_str(), 1);
}

StandinServices::~StandinServices() { stop(); }

void StandinServices::stop() {
  if (pid_ > 0) {
    // The child is terminated and reaped before the pipe closes, so no zombie is left behind and
    // the folder is not removed under a running process.
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  if (lifeline_ >= 0) {
    close(lifeline_);
    lifeline_ = -1;
  }
  removeDirectory();
}

void StandinServices::removeDirectory() {
  std::error_code ignored;
  // Errors are ignored, so calling it twice, or on a folder that is already gone, is harmless.
  std::filesystem::remove_all(directory_, ignored);
}

std::string StandinServices::control(std::string_view pathAndQuery, bool post) const {
  const std::string url = "http://127.0.0.1:" + std::to_string(httpPort_) + std::string(pathAndQuery);
  std::string body;
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  // An empty POSTFIELDS turns the request into a POST with an empty body.
  if (post) curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
  const CURLcode result = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  if (result != CURLE_OK) throw std::runtime_error("the stand-in services do not answer");
  return body;
}

std::vector<StandinRequest> StandinServices::requests() const {
  std::vector<StandinRequest> requests;
  for (const auto& entry : nlohmann::json::parse(control("/__requests"))) {
    StandinRequest request;
    request.scheme = field(entry, "scheme");
    request.method = field(entry, "method");
    request.host = field(entry, "host");
    request.target = field(entry, "target");
    request.url = field(entry, "url");
    request.path = field(entry, "path");
    request.body = field(entry, "body");
    request.query = pairsOf(entry.at("query"));
    request.headers = pairsOf(entry.at("headers"));
    requests.push_back(std::move(request));
  }
  return requests;
}

std::vector<std::string> StandinServices::requestUrls() const {
  std::vector<std::string> urls;
  for (const auto& request : requests()) urls.push_back(request.url);
  return urls;
}

std::string StandinServices::mirrorBytes() const {
  std::string bytes;
  for (const auto& chunk : nlohmann::json::parse(control("/__mirror"))) {
    bytes += bytesFromLatin1Json(chunk.get<std::string>());
  }
  return bytes;
}

std::string StandinServices::mirrorBytes(std::size_t expectedBytes, std::chrono::milliseconds wait) const {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    std::string bytes = mirrorBytes();
    // Example: expectedBytes 10 returns as soon as 10 or more bytes have arrived, polling every 20
    // ms; with expectedBytes 0 it always waits until the deadline passes.
    if ((expectedBytes > 0 && bytes.size() >= expectedBytes) || std::chrono::steady_clock::now() > deadline) {
      return bytes;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void StandinServices::restartMirror() const { control("/__mirror/restart", true); }

void StandinServices::setMode(std::string_view service, std::string_view mode) const {
  control("/__mode?service=" + std::string(service) + "&mode=" + std::string(mode));
}

void StandinServices::reset() const { control("/__reset", true); }

}  // namespace taoke::test
