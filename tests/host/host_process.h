// One run of build/taoke-host for a test: a run directory of its own (a copy of the plug-in, its
// configuration file, the host's state file and daily log), the host started as a child process
// with the given options, its output kept in a file, and the process stopped or killed when the
// test ends, whatever happened.
//
// The Windows half of the tests runs some cases with the Windows host under Wine:
//   TAOKE_HOST_PROGRAM  the host program (default build/taoke-host), e.g. taoke-host.exe
//   TAOKE_HOST_RUNNER   the program that runs it (wine), if any
//   TAOKE_HOST_PLUGIN   the plug-in copied into each run directory (default build/libtaoke.so)
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace taoke::test {

struct IniEntry {
  std::string section;
  std::string key;
  std::string value;  // UTF-8; written as GBK
};

class RunDirectory {
 public:
  RunDirectory();
  ~RunDirectory();
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path pluginPath() const;
  std::filesystem::path statePath() const { return path_ / "taoke-host.json"; }
  // 淘客配置.ini, GBK with CRLF line ends.
  void writeConfig(const std::vector<IniEntry>& entries) const;
  void writeState(const nlohmann::json& state) const;
  nlohmann::json readState() const;

 private:
  std::filesystem::path path_;
};

class HostProcess {
 public:
  // Starts the host on the plug-in in `run` with `arguments` (the plug-in's path is added).
  HostProcess(const RunDirectory& run, std::vector<std::string> arguments);
  ~HostProcess();
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  std::string output() const;
  // Waits until the output holds `text`; false when the time is over.
  bool waitForOutput(const std::string& text, std::chrono::milliseconds limit) const;
  bool running();
  // The resident memory in KiB, 0 when unknown.
  long residentKiB() const;
  // The processor time it has used, all threads, in seconds.
  double cpuSeconds() const;
  // Sends SIGTERM and waits (at most `limit`) for the exit status; -1 when it did not end in time.
  int stop(std::chrono::milliseconds limit = std::chrono::seconds(5));
  // The exit status of a host that ends on its own, -1 when it does not within `limit`.
  int waitForExit(std::chrono::milliseconds limit);

 private:
  std::filesystem::path outputFile_;
  int pid_ = -1;
  int status_ = -1;
};

// A port on 127.0.0.1 that was free a moment ago.
std::uint16_t freePort();

// The build directory (TAOKE_BUILD_DIR, else "build").
std::filesystem::path buildDirectory();
// The plug-in the host runs (TAOKE_HOST_PLUGIN, else the build directory's libtaoke.so).
std::filesystem::path pluginFile();

}  // namespace taoke::test
