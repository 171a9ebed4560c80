/*
 * Turns the command line into HostOptions. Arguments that do not start with "--" name the plug-in,
 * and each "--" option takes the next argument as its value. Endpoint values go through
 * parseWebSocketUrl or parseHostPort. After the loop, exactly one of --onebot and --onebot-listen
 * must be set.
 */
#include "host_options.h"

#include <charconv>
#include <string_view>

namespace taoke::host {

const char* hostUsage() {
  return "usage: taoke-host [options] [PLUGIN]\n"
         "  --onebot ws://HOST:PORT[/PATH]   connect to the implementation's forward WebSocket (universal)\n"
         "  --onebot-listen HOST:PORT        or accept its reverse WebSocket (universal) on that address\n"
         "  --access-token TOKEN             OneBot access token: sent when connecting, required when accepting\n"
         "  --console HOST:PORT              where the settings console listens (default 127.0.0.1:8780; \"off\")\n"
         "  --console-token TOKEN            the console's token (default: made at first start, kept in the\n"
         "                                   state file, printed once)\n"
         "  --state FILE                     the host's own state (default: taoke-host.json beside the plug-in)\n"
         "  --send-interval MS               least time between two sends of the robot (default 1000)\n";
}

std::optional<Endpoint> parseHostPort(const std::string& text) {
  // Splitting at the last colon keeps an IPv6 address whole. Example: "[::1]:6700" gives host
  // "::1" and port 6700. A leading colon, meaning an empty host, is rejected.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
  std::string host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  unsigned port = 0;
  const char* first = text.data() + colon + 1;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, port);
  // Rejects a non-numeric port, trailing characters ("h:80x"), 0 and anything above 65535.
  if (error != std::errc() || end != last || port == 0 || port > 65535) return std::nullopt;
  return Endpoint{host, static_cast<std::uint16_t>(port), "/"};
}

std::optional<Endpoint> parseWebSocketUrl(const std::string& url) {
  constexpr std::string_view scheme = "ws://";
  if (url.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
  const std::string rest = url.substr(scheme.size());
  const std::size_t slash = rest.find('/');
  std::optional<Endpoint> endpoint = parseHostPort(rest.substr(0, slash));
  if (!endpoint) return std::nullopt;
  if (slash != std::string::npos) endpoint->target = rest.substr(slash);
  return endpoint;
}

// A repeated option overwrites the earlier one. Only a second plug-in argument is refused.
ParseOutcome parseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& message) {
  auto wrong = [&message](std::string why) {
    message = std::move(why);
    return ParseOutcome::Wrong;
  };
  for (int i = 0; i < argc; ++i) {
    const std::string argument = argv[i];
    // Help wins over any error found in later arguments.
    if (argument == "--help" || argument == "-h") return ParseOutcome::Help;
    // A single-dash argument other than -h is taken as the plug-in.
    if (argument.rfind("--", 0) != 0) {
      if (!options.plugin.empty()) return wrong("more than one plug-in given: " + argument);
      options.plugin = argument;
      continue;
    }
    // A known or unknown option given last without a value is reported as needing a value.
    if (i + 1 >= argc) return wrong(argument + " needs a value");
    const std::string value = argv[++i];
    if (argument == "--onebot") {
      options.onebot = parseWebSocketUrl(value);
      if (!options.onebot) return wrong("--onebot wants ws://HOST:PORT[/PATH], not " + value);
    } else if (argument == "--onebot-listen") {
      options.onebotListen = parseHostPort(value);
      if (!options.onebotListen) return wrong("--onebot-listen wants HOST:PORT, not " + value);
    } else if (argument == "--access-token") {
      options.accessToken = value;
    } else if (argument == "--console") {
      if (value == "off") {
        // "off" removes the default console endpoint.
        options.console.reset();
      } else {
        options.console = parseHostPort(value);
        if (!options.console) return wrong("--console wants HOST:PORT or off, not " + value);
      }
    } else if (argument == "--console-token") {
      if (value.empty()) return wrong("--console-token must not be empty");
      options.consoleToken = value;
    } else if (argument == "--state") {
      if (value.empty()) return wrong("--state wants a file name");
      options.stateFile = value;
    } else if (argument == "--send-interval") {
      int interval = -1;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), interval);
      // Allows 0 to one hour. The whole value must be digits, so "10ms" is refused.
      if (error != std::errc() || end != value.data() + value.size() || interval < 0 || interval > 3'600'000)
        return wrong("--send-interval wants milliseconds from 0 to 3600000, not " + value);
      options.sendIntervalMs = interval;
    } else {
      return wrong("unknown option " + argument);
    }
  }
  if (options.onebot && options.onebotListen) return wrong("give --onebot or --onebot-listen, not both");
  if (!options.onebot && !options.onebotListen)
    return wrong("no OneBot implementation to talk to: give --onebot ws://HOST:PORT or --onebot-listen HOST:PORT");
  return ParseOutcome::Run;
}

}  // namespace taoke::host
