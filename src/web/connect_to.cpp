/*
 * Parses TAOKE_CONNECT_TO text into rules, writes a rule back as text, and picks the TCP
 * destination for a host and port from the first matching rule. Entries are split on commas and
 * trimmed, and each is cut into four colon-separated fields, a bracketed IPv6 address counting as
 * one field.
 */
#include "web/connect_to.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "util/gbk_text.h"
#include "web/url_parts.h"

namespace taoke {

namespace {

constexpr std::size_t maxRules = 64;
constexpr std::size_t maxTextBytes = 8192;

// An empty port field is 0: any port, or the port kept.
std::optional<int> portField(std::string_view field) {
  if (field.empty()) return 0;
  return portNumber(field);
}

bool isValidHost(std::string_view host) {
  for (unsigned char byte : host)
    if (byte <= 0x20 || byte >= 0x7F) return false;
  return true;
}

// One field from `at`: a bracketed IPv6 address (not empty, as in a URL) or the text up to the
// next ':'.
std::optional<std::string> takeField(std::string_view entry, std::size_t& at) {
  std::size_t end;
  if (at < entry.size() && entry[at] == '[') {
    end = entry.find(']', at);
    // "[]" is rejected; a closing bracket that is found stays part of the field.
    if (end == std::string_view::npos || end == at + 1) return std::nullopt;
    ++end;
  } else {
    end = std::min(entry.find(':', at), entry.size());
  }
  std::string field(entry.substr(at, end - at));
  at = end;
  return field;
}

std::optional<ConnectToRule> parseRule(std::string_view entry) {
  std::string fields[4];
  std::size_t at = 0;
  for (int index = 0; index < 4; ++index) {
    std::optional<std::string> field = takeField(entry, at);
    if (!field) return std::nullopt;
    fields[index] = std::move(*field);
    if (index < 3) {
      // Each of the first three fields must be followed by ':' and nothing may follow the fourth:
      // "a:1:b" and "a:1:b:2:3" both fail.
      if (at >= entry.size() || entry[at] != ':') return std::nullopt;
      ++at;
    }
  }
  if (at != entry.size()) return std::nullopt;
  const std::optional<int> port = portField(fields[1]);
  const std::optional<int> connectPort = portField(fields[3]);
  if (!isValidHost(fields[0]) || !isValidHost(fields[2]) || !port || !connectPort) return std::nullopt;
  // "api.example:443:[::1]:8443" gives host "api.example", port 443, connect host "[::1]" still
  // bracketed, and connect port 8443.
  return ConnectToRule{fields[0], *port, fields[2], *connectPort};
}

}  // namespace

std::vector<ConnectToRule> parseConnectTo(std::string_view text) {
  std::vector<ConnectToRule> rules;
  // An oversized text yields no rules at all, not even its first entries.
  if (text.size() > maxTextBytes) return rules;
  for (const std::string& item : splitText(text, ",")) {
    // Only accepted entries count toward the limit, so malformed ones before it do not use up
    // places.
    if (rules.size() == maxRules) break;
    const std::string entry = trimText(item);
    if (entry.empty()) continue;
    if (std::optional<ConnectToRule> rule = parseRule(entry)) rules.push_back(std::move(*rule));
  }
  return rules;
}

std::vector<ConnectToRule> connectToRulesFromEnvironment() {
  const char* text = std::getenv("TAOKE_CONNECT_TO");
  return text == nullptr ? std::vector<ConnectToRule>() : parseConnectTo(text);
}

std::string connectToText(const ConnectToRule& rule) {
  const auto portText = [](int port) { return port == 0 ? std::string() : std::to_string(port); };
  return rule.host + ":" + portText(rule.port) + ":" + rule.connectHost + ":" + portText(rule.connectPort);
}

ConnectDestination connectDestination(const std::vector<ConnectToRule>& rules, std::string_view host, int port) {
  for (const ConnectToRule& rule : rules) {
    if (!rule.host.empty() && !equalsText(rule.host, host, true)) continue;
    if (rule.port != 0 && rule.port != port) continue;
    std::string connectHost = rule.connectHost.empty() ? std::string(host) : rule.connectHost;
    // Brackets come off whichever host was chosen, the rule's or the request's: "[::1]" connects
    // to "::1".
    if (connectHost.size() > 1 && connectHost.front() == '[' && connectHost.back() == ']') {
      connectHost = connectHost.substr(1, connectHost.size() - 2);
    }
    return {std::move(connectHost), rule.connectPort == 0 ? port : rule.connectPort};
  }
  return {std::string(host), port};
}

std::string hostHeaderLine(std::string_view host, int port, bool secure) {
  return "Host: " + hostWithPort(host, port, secure);
}

}  // namespace taoke
