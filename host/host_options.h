// The robot host's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace taoke::host {

struct Endpoint {
  std::string host;
  std::uint16_t port = 0;
  std::string target = "/";  // path and query of a WebSocket URL
};

struct HostOptions {
  std::optional<Endpoint> onebot;        // --onebot: the implementation's forward WebSocket
  std::optional<Endpoint> onebotListen;  // --onebot-listen: where its reverse WebSocket connects
  std::string accessToken;
  std::optional<Endpoint> console = Endpoint{"127.0.0.1", 8780, "/"};  // none: "off"
  std::optional<std::string> consoleToken;
  std::string stateFile;  // empty: taoke-host.json beside the plug-in
  int sendIntervalMs = 1000;
  std::string plugin;  // empty: the plug-in library beside the program
};

enum class ParseOutcome { Run, Help, Wrong };

// Reads the arguments after the program name. Wrong: `message` says why.
ParseOutcome parseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& message);

// "ws://HOST:PORT[/PATH]" and "HOST:PORT"; nothing when malformed.
std::optional<Endpoint> parseWebSocketUrl(const std::string& url);
std::optional<Endpoint> parseHostPort(const std::string& text);

const char* hostUsage();

}  // namespace taoke::host
