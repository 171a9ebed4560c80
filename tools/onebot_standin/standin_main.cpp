// onebot-standin: the OneBot v11 stand-in as a program, for the demo. It prints every event it
// pushes and every action it receives, and plays commands from a script file or standard input:
//   wait-link SECONDS               wait until the host is connected
//   group GROUP USER TEXT           push a group message (TEXT a CQ string, to the line's end)
//   push JSON                       push any event
//   sleep MILLISECONDS
//   wait-actions ACTION COUNT SECONDS
//   drop | restore                  take the link down and bring it back
//   # ...                           a comment
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "onebot_standin.h"

namespace {

using taoke::standin::OnebotStandin;
using taoke::standin::StandinOptions;

std::mutex printing;

void print(const std::string& line) {
  std::lock_guard lock(printing);
  std::printf("[onebot] %s\n", line.c_str());
  std::fflush(stdout);
}

int usage() {
  std::fputs("usage: onebot-standin (--forward PORT | --reverse ws://HOST:PORT/) [--token T] [--array] [--self-id N]\n"
             "                      [--heartbeat MS] [--group ID:NAME]... [SCRIPT]\n",
             stderr);
  return 2;
}

bool play(OnebotStandin& standin, std::istream& commands) {
  std::string line;
  while (std::getline(commands, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command.empty() || command[0] == '#') continue;
    std::string rest;
    std::getline(words >> std::ws, rest);
    if (command == "wait-link") {
      if (!standin.waitConnected(std::chrono::seconds(std::stoi(rest)))) {
        print("no host connected");
        return false;
      }
    } else if (command == "group") {
      std::istringstream parts(rest);
      long long group = 0, user = 0;
      parts >> group >> user;
      std::string text;
      std::getline(parts >> std::ws, text);
      standin.pushGroupMessage(group, user, text);
    } else if (command == "push") {
      standin.push(nlohmann::json::parse(rest));
    } else if (command == "sleep") {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(rest)));
    } else if (command == "wait-actions") {
      std::istringstream parts(rest);
      std::string action;
      std::size_t count = 0;
      int seconds = 0;
      parts >> action >> count >> seconds;
      standin.waitForActions(action, count, std::chrono::seconds(seconds));
    } else if (command == "drop") {
      print("link dropped");
      standin.drop();
    } else if (command == "restore") {
      print("link restored");
      standin.restore();
    } else {
      print("unknown command: " + line);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  StandinOptions options;
  options.trace = print;
  std::string script;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (argument == "--forward") {
      options.port = static_cast<std::uint16_t>(std::stoi(value()));
    } else if (argument == "--reverse") {
      options.reverse = true;
      options.reverseUrl = value();
    } else if (argument == "--token") {
      options.accessToken = value();
    } else if (argument == "--array") {
      options.arrayMessages = true;
    } else if (argument == "--self-id") {
      options.selfId = std::stoll(value());
    } else if (argument == "--heartbeat") {
      options.heartbeat = std::chrono::milliseconds(std::stoi(value()));
    } else if (argument == "--group") {
      const std::string group = value();
      const std::size_t colon = group.find(':');
      if (colon == std::string::npos) return usage();
      options.groups.emplace_back(std::stoll(group.substr(0, colon)), group.substr(colon + 1));
    } else if (argument.rfind("--", 0) == 0) {
      return usage();
    } else {
      script = argument;
    }
  }
  OnebotStandin standin(options);
  if (!options.reverse) print("listening on " + standin.url());
  bool played = false;
  if (script.empty()) {
    played = play(standin, std::cin);
  } else {
    std::ifstream file(script);
    if (!file) {
      print("cannot read " + script);
      return 1;
    }
    played = play(standin, file);
  }
  return played ? 0 : 1;
}
