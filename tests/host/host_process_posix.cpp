/*
 * Runs the host as a child process for tests on Linux. RunDirectory creates a fresh temporary
 * directory, copies the plug-in into it, and writes the GBK configuration and the JSON state file
 * that the host reads. HostProcess forks and execs the host, through a runner program when one is
 * configured, and sends its output to a file in that directory. The test side then learns what the
 * host is doing by polling that file, /proc and waitpid. running() is the only place that reaps
 * the child and records its status; waitForExit and stop build on it, and the destructor kills
 * whatever is still alive.
 */
#include "host_process.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/prctl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <linux/close_range.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "util/charset.h"


namespace taoke::test {

// Below the ephemeral range: no outgoing connection is ever given the port, so a listener that
// comes back on it after a drop finds it free.
std::uint16_t freePort() {
  // The start is derived from the pid, so test processes running side by side probe different
  // ports. For example, pid 12345 starts at 22345, and the modulo keeps every port within 20000 to
  // 31999.
  static unsigned next = 20000 + static_cast<unsigned>(getpid()) % 10000;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::uint16_t port = static_cast<std::uint16_t>(20000 + (next++ % 12000));
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    // With SO_REUSEADDR, leftover connections on a port do not make it look taken; only a socket
    // still bound to it does.
    setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool free = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // The probe is closed at once, so another process can take the port before the caller binds
    // it.
    close(probe);
    if (free) return port;
  }
  throw std::runtime_error("no free port");
}

std::filesystem::path buildDirectory() {
  const char* configured = std::getenv("TAOKE_BUILD_DIR");
  // A relative "build" is resolved against the current directory.
  return std::filesystem::absolute(configured && *configured ? configured : "build");
}

namespace {

std::string environmentOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

}  // namespace

std::filesystem::path pluginFile() { return environmentOr("TAOKE_HOST_PLUGIN", (buildDirectory() / "libtaoke.so").string()); }

RunDirectory::RunDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "taoke-host-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the buffer itself, which is why a mutable string is used.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a run directory");
  path_ = pattern;
  // The copy keeps the plug-in's own file name, and pluginPath() rebuilds the path the same way.
  std::filesystem::copy_file(pluginFile(), path_ / pluginFile().filename());
}

std::filesystem::path RunDirectory::pluginPath() const { return path_ / pluginFile().filename(); }

RunDirectory::~RunDirectory() {
  std::error_code ignored;
  // The error_code form keeps this destructor from throwing if removal fails.
  std::filesystem::remove_all(path_, ignored);
}

void RunDirectory::writeConfig(const std::vector<IniEntry>& entries) const {
  // Each section once, with all its keys: a repeated section header hides the later one's keys.
  std::vector<std::string> sections;
  for (const IniEntry& entry : entries)
    if (std::find(sections.begin(), sections.end(), entry.section) == sections.end()) sections.push_back(entry.section);
  std::string content;
  for (const std::string& section : sections) {
    content += "[" + section + "]\r\n";
    for (const IniEntry& entry : entries)
      if (entry.section == section) content += entry.key + "=" + entry.value + "\r\n";
  }
  // Section names, keys and values are all converted to GBK together, and the CRLF line ends are
  // already in place.
  std::ofstream(path_ / "淘客配置.ini", std::ios::binary) << utf8ToGbk(content);
}

void RunDirectory::writeState(const nlohmann::json& state) const { std::ofstream(statePath(), std::ios::binary) << state.dump(2); }

nlohmann::json RunDirectory::readState() const {
  std::ifstream in(statePath(), std::ios::binary);
  // With exceptions off, a missing or unreadable file produces a discarded JSON value instead of
  // throwing.
  return nlohmann::json::parse(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), nullptr, false);
}

HostProcess::HostProcess(const RunDirectory& run, std::vector<std::string> arguments) : outputFile_(run.path() / "host-output.txt") {
  const std::string program = environmentOr("TAOKE_HOST_PROGRAM", (buildDirectory() / "taoke-host").string());
  const std::string runner = environmentOr("TAOKE_HOST_RUNNER", "");
  // The final argv is [runner] program arguments... plug-in path.
  arguments.insert(arguments.begin(), program);
  if (!runner.empty()) arguments.insert(arguments.begin(), runner);
  arguments.push_back(run.pluginPath().string());
  std::vector<char*> argv;
  // argv points into the strings in arguments, which stay alive until after fork and exec.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // O_CLOEXEC stops the parent's descriptor from reaching other children, while the dup2 copies in
  // this child lose the flag and survive exec.
  const int output = open(outputFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  pid_ = fork();
  if (pid_ == 0) {
    // The host goes with the test, also when the test dies without running its destructors.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    // The test's own sockets (a stand-in's listener) must not live on in the host.
    close_range(STDERR_FILENO + 1, ~0U, 0);
    execvp(argv[0], argv.data());
    // If exec fails, the child ends with 127 without running the test's exit handlers or
    // destructors.
    _exit(127);
  }
  // The parent closes its copy at once, so only the child writes the output file.
  close(output);
  if (pid_ < 0) throw std::runtime_error("cannot start " + program);
}

HostProcess::~HostProcess() {
  if (pid_ <= 0) return;
  // waitpid reaps the killed child, so it does not remain as a zombie.
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

std::string HostProcess::output() const {
  std::ifstream in(outputFile_, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool HostProcess::waitForOutput(const std::string& text, std::chrono::milliseconds limit) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (output().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool HostProcess::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  // WNOHANG returns the pid only once the child has ended. A death by signal is reported as 128
  // plus the signal, so SIGTERM (15) gives 143.
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Once pid_ is -1, later calls return false and the destructor does nothing.
    pid_ = -1;
    return false;
  }
  return true;
}

long HostProcess::residentKiB() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

double HostProcess::cpuSeconds() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string content((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Fields after the command's closing parenthesis: state is the 3rd, utime the 14th, stime the 15th.
  std::istringstream fields(content.substr(content.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14 || index == 15) ticks += std::stod(field);
    if (index == 15) break;
  }
  // utime and stime are counted in clock ticks, and sysconf gives the number of ticks per second.
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int HostProcess::waitForExit(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (running()) {
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status_;
}

int HostProcess::stop(std::chrono::milliseconds limit) {
  // Under Wine a Windows program has no SIGTERM; SIGINT reaches it as Ctrl+C.
  if (pid_ > 0) kill(pid_, environmentOr("TAOKE_HOST_RUNNER", "").empty() ? SIGTERM : SIGINT);
  return waitForExit(limit);
}

}  // namespace taoke::test
