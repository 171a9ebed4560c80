// The plug-in inside a development host program (`devhost --exact`), driven through pipes: one
// command line in, its output lines back up to the closing "ok" or "error: ...". Host calls and
// message boxes printed on the way are kept until the test takes them.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "host_call.h"
#include "plugin_connection.h"
#include "quoted_text.h"
#include "util/gbk_text.h"

namespace taoke::testing {
namespace {

using devhost::quoteText;
using devhost::unquoteText;

// Longer than any wait a test asks for: a development host silent for this long is stuck.
constexpr int kSilenceLimitMs = 300000;

struct Reply {
  std::string value;  // after "= " or " -> ", "" when the command printed none
};

class DevhostPlugin : public PluginConnection {
 public:
  // `runner`, when not empty, becomes argv[0] and the program becomes its first argument. For
  // example, with runner "wine", program "devhost" and code 7, the command line is "wine devhost
  // --exact --auth 7".
  DevhostPlugin(const std::string& runner, const std::string& program, std::int32_t authCode) {
    // A development host that has ended must fail the test, not kill it on the next write.
    std::signal(SIGPIPE, SIG_IGN);
    int toChild[2];
    int fromChild[2];
    // toChild carries commands to the child's standard input, and fromChild carries its standard
    // output back.
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("cannot make pipes");
    std::vector<std::string> words;
    if (!runner.empty()) words.push_back(runner);
    for (const std::string& word : {program, std::string("--exact"), std::string("--auth"), std::to_string(authCode)}) {
      words.push_back(word);
    }
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("cannot start " + program);
    // This branch runs in the child. After dup2, all four pipe ends are closed. Otherwise the
    // child would hold the write end of its own input and never see the end of input when the
    // parent closes input_.
    if (pid_ == 0) {
      dup2(toChild[0], STDIN_FILENO);
      dup2(fromChild[1], STDOUT_FILENO);
      for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) close(fd);
      std::vector<char*> argv;
      for (std::string& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      // execvp searches PATH for argv[0]. It returns only on failure.
      execvp(argv[0], argv.data());
      std::perror(argv[0]);
      // _exit leaves the process without running the copied parent's atexit handlers or flushing
      // its stdio buffers.
      _exit(127);
    }
    // The parent closes the child's ends. Once the child exits, read on output_ then returns 0
    // instead of blocking.
    close(toChild[0]);
    close(fromChild[1]);
    input_ = toChild[1];
    output_ = fromChild[0];
    command("reset");  // also waits until the plug-in is loaded
  }

  // "quit" is sent before input_ is closed, and the write result is ignored. Closing both pipes
  // and then waiting with waitpid reaps the child, so no zombie is left.
  ~DevhostPlugin() override {
    writeLine("quit");
    close(input_);
    close(output_);
    int status = 0;
    waitpid(pid_, &status, 0);
  }

  void reset() override {
    command("reset");
    // Clearing after the command also drops any host calls printed while "reset" ran.
    calls_.clear();
  }
  void addLoginAccount(std::int64_t account) override { command("account " + std::to_string(account)); }
  void addGroup(std::int64_t group, const std::string& name) override {
    command("group " + std::to_string(group) + " " + quoteText(name));
  }
  void addMember(std::int64_t group, std::int64_t account, const std::string& nick, const std::string& card) override {
    command("member " + std::to_string(group) + " " + std::to_string(account) + " " + quoteText(nick) + " " +
            quoteText(card));
  }
  void addFriend(std::int64_t account, const std::string& name) override {
    command("friend " + std::to_string(account) + " " + quoteText(name));
  }
  void setAnswer(const std::string& function, const std::string& text) override {
    command("answer " + function + " " + quoteText(text));
  }
  // Returns the host lines gathered so far, each ended by "\n", and leaves the store empty.
  std::string takeCalls() override { return std::exchange(calls_, ""); }

  const char* appInfo() override {
    const std::string manifest = unquoteText(command("appinfo").value);
    // The text is copied only when it changes. The pointer returned earlier therefore stays valid
    // across calls that return the same manifest.
    if (manifest != manifest_) manifest_ = manifest;
    return manifest_.c_str();
  }

  std::int32_t callExport(const char* name, const std::vector<devhost::ExportArgument>& arguments) override {
    const devhost::ExportDescription* description = devhost::findExport(name);
    if (description == nullptr) throw std::runtime_error(std::string("no export named ") + name);
    std::string line = std::string("event ") + name;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      const devhost::ExportArgument& argument = arguments[i];
      // kinds is indexed by argument position, so each argument needs a matching entry. Kind 's'
      // is sent as quoted text, or as the bare word null. Every other kind is sent as its number.
      if (description->kinds[i] != 's') {
        line += " " + std::to_string(argument.number);
      } else {
        line += " " + (argument.isNull ? std::string("null") : quoteText(argument.text));
      }
    }
    return number(command(line));
  }

  std::int32_t uiIsOpen() override { return number(command("isopen")); }
  std::int32_t uiSetText(const std::string& control, const std::string& text) override {
    return number(command("set " + quoteText(control) + " " + quoteText(text)));
  }
  std::string uiGetText(const std::string& control) override {
    return unquoteText(command("get " + quoteText(control)).value);
  }
  std::int32_t uiSetCheck(const std::string& control, std::int32_t on) override {
    return number(command("check " + quoteText(control) + (on ? " on" : " off")));
  }
  std::int32_t uiSelect(const std::string& control, std::int32_t index) override {
    return number(command("select " + quoteText(control) + " " + std::to_string(index)));
  }
  std::int32_t uiClick(const std::string& button) override { return number(command("click " + quoteText(button))); }
  std::int32_t uiPump(std::int32_t milliseconds) override {
    return number(command("wait " + std::to_string(milliseconds)));
  }
  std::string uiTakeMessageBoxes() override {
    std::string boxes;
    // Each stored box is followed by "\r\n". With no boxes the result is empty.
    for (const std::string& box : std::exchange(boxes_, {})) boxes += box + "\r\n";
    return boxes;
  }
  std::int32_t uiClose() override { return number(command("close")); }
  std::string uiDescribe() override { return unquoteText(command("describe").value); }

 private:
  // Runs one command: its value, with the host calls and message boxes it printed kept.
  Reply command(const std::string& line) {
    // Output lines that match none of the prefixes below are read and ignored. "error: " turns
    // into an exception that carries both the command and the host's line.
    if (!writeLine(line)) throw std::runtime_error("the development host has ended: " + line);
    Reply reply;
    while (true) {
      std::string output;
      if (!readLine(output)) throw std::runtime_error("the development host ended during: " + line);
      if (output == "ok") return reply;
      if (startsWithText(output, "error: ")) throw std::runtime_error("devhost: " + line + ": " + output);
      if (startsWithText(output, "host> ")) {
        // 6 is the length of "host> ".
        calls_ += output.substr(6) + "\n";
      } else if (startsWithText(output, "box> ")) {
        // 5 is the length of "box> ".
        boxes_.push_back(unquoteText(output.substr(5)));
      } else if (startsWithText(output, "= ")) {
        reply.value = output.substr(2);
      } else if (const int arrow = findText(output, " -> "); arrow > 0) {
        // For example, in "f -> 12" the arrow is at position 2, and 2 + 3 = 5 gives "12".
        reply.value = output.substr(static_cast<std::size_t>(arrow) + 3);  // 1-based position
      }
    }
  }

  // std::stol throws std::invalid_argument when the reply has no leading number, for example when
  // the command printed no value.
  static std::int32_t number(const Reply& reply) { return static_cast<std::int32_t>(std::stol(reply.value)); }

  // Writes until every byte is out, so a partial write cannot cut a command line. Because SIGPIPE
  // is ignored, writing to an ended host fails with an error and returns false.
  bool writeLine(const std::string& line) {
    const std::string bytes = line + "\n";
    std::size_t written = 0;
    while (written < bytes.size()) {
      const ssize_t n = write(input_, bytes.data() + written, bytes.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      written += static_cast<std::size_t>(n);
    }
    return true;
  }

  // Returns one line without its "\n". Bytes after that newline stay in buffer_ for the next call.
  bool readLine(std::string& line) {
    while (true) {
      const std::size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return true;
      }
      pollfd ready{output_, POLLIN, 0};
      const int polled = poll(&ready, 1, kSilenceLimitMs);
      if (polled < 0 && errno == EINTR) continue;
      // A poll timeout (0) means the host was silent for kSilenceLimitMs, and this counts as
      // failure just like an error does.
      if (polled <= 0) return false;
      char chunk[65536];
      const ssize_t n = read(output_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      // A read of 0 means the child closed its output.
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  // Holds bytes read from the child but not yet returned as lines.
  std::string buffer_;
  std::string calls_;
  std::vector<std::string> boxes_;
  // Owns the text whose c_str() appInfo returns.
  std::string manifest_;
};

}  // namespace

// Each call starts a new child process, which the returned object waits for when it is destroyed.
std::unique_ptr<PluginConnection> startDevhost(const std::string& runner, const std::string& program,
                                               std::int32_t authCode) {
  return std::make_unique<DevhostPlugin>(runner, program, authCode);
}

}  // namespace taoke::testing
