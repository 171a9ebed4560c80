/*
 * Wires the host together and runs it. start() resolves the paths, reads the state file and
 * settles the console token. It then creates the OneBot client and host functions, loads and
 * starts the plug-in on its thread, starts the client on an io thread and, if asked, the console.
 * Incoming OneBot messages pass through Parts::event() onto the plug-in thread, and after each
 * piece of plug-in work afterPluginWork() collects message boxes, copies the plug-in's log and
 * saves changed state. runUntilStopped() blocks until SIGINT or SIGTERM, then stops the console,
 * client, plug-in thread and io thread in turn.
 */
#include "robot_host.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <random>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>

#include "console_startup.h"
#include "host_functions_bridge.h"
#include "host_log.h"
#include "message_text.h"
#include "module_paths.h"
#include "onebot_client.h"
#include "onebot_host_functions.h"
#include "plugin_log_watch.h"
#include "plugin_session.h"
#include "plugin_thread.h"
#include "settings/settings_controls.h"
#include "state_file.h"
#include "window_memory.h"

namespace taoke::host {

namespace asio = boost::asio;
using nlohmann::json;

namespace {

constexpr std::chrono::milliseconds kLogPollEvery{50};
constexpr std::chrono::milliseconds kPluginStopLimit{1500};
constexpr std::size_t kKeptMessageBoxBytes = 64 * 1024;

// Example: 32 digits take four draws of eight hex digits each; substr trims any excess.
std::string randomHex(std::size_t digits) {
  std::random_device random;
  std::string text;
  while (text.size() < digits) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", random());
    text += part;
  }
  return text.substr(0, digits);
}

std::int32_t freshAuthCode() {
  std::random_device random;
  // Masking keeps the value non-negative as an int32, and "| 1" makes it odd, so it is never 0.
  return static_cast<std::int32_t>(random() & 0x7FFFFFFF) | 1;
}

// The message boxes the host took from the plug-in, kept for the console until it takes them.
std::string& boxesForConsole() {
  static std::string boxes;
  return boxes;
}

// The kept text is swapped into a static string, so the returned pointer stays valid until the
// next call. The store is then emptied.
const char* TAOKE_CALL takeBoxesForConsole() {
  static std::string taken;
  taken.swap(boxesForConsole());
  boxesForConsole().clear();
  return taken.c_str();
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
  // A bare file name has no parent, so its folder is the current directory.
  return file.has_parent_path() ? file.parent_path() : std::filesystem::current_path();
}

}  // namespace

struct RobotHost::Parts : public ConsoleBackend {
  // Installed first, so that a stop asked for during the start is not lost.
  asio::io_context signals;
  asio::signal_set stopSignals{signals, SIGINT, SIGTERM};
  HostOptions options;
  std::filesystem::path pluginPath;
  std::filesystem::path statePath;
  // state is the live state. saved is the last copy written, compared against state to skip writes
  // that would change nothing.
  HostState state;
  HostState saved;
  asio::io_context io;
  // The work guard keeps io.run() from returning while no operation is pending. It is reset at
  // shutdown.
  asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
  std::thread ioThread;
  std::unique_ptr<OnebotClient> client;
  std::unique_ptr<OnebotHostFunctions> functions;
  PluginSession session;
  PluginThread pluginThread;
  PluginUi consoleUi;
  PluginLogWatch logWatch;
  std::chrono::steady_clock::time_point lastLogPoll;
  std::unique_ptr<RunningConsole> console;
  bool pluginRunning = false;
  std::atomic<std::uint64_t> droppedEvents{0};

  bool runOnPluginThread(std::function<void(const PluginUi&)> task) override {
    return pluginThread.run([this, task = std::move(task)] {
      // Console tasks get consoleUi, whose takeMessageBoxes returns the host's kept copy. Any
      // change they cause is saved after them.
      task(consoleUi);
      saveStateIfChanged();
    });
  }

  json status() override { return client->status(); }

  // On the plug-in's thread, after each event, console task and timer slice.
  void afterPluginWork() {
    // Before the plug-in has fully started, none of its UI exports are called from here.
    if (!pluginRunning) return;
    const char* boxes = session.ui().takeMessageBoxes();
    if (boxes != nullptr && *boxes != '\0') {
      const std::string taken = boxes;
      for (std::size_t at = 0; at < taken.size();) {
        // Boxes are separated by CRLF, and the first tab in a box becomes ": ". Example:
        // "a\tb\r\n" logs "message box: a: b".
        const std::size_t end = std::min(taken.find("\r\n", at), taken.size());
        std::string box = hostTextToUtf8(std::string_view(taken).substr(at, end - at));
        if (std::size_t tab = box.find('\t'); tab != std::string::npos) box.replace(tab, 1, ": ");
        if (!box.empty()) logLine("message box: " + box);
        at = end + 2;
      }
      const bool wasConnected = state.mirrorConnected;
      noteMessageBoxes(taken, state);
      // Only a change to mirrorConnected triggers a save here; other changes wait for the next
      // saveStateIfChanged call.
      if (state.mirrorConnected != wasConnected) saveStateIfChanged();
      std::string& kept = boxesForConsole();
      kept += taken;
      // Only the newest 64 KiB are kept for the console; the oldest text is dropped from the
      // front.
      if (kept.size() > kKeptMessageBoxBytes) kept.erase(0, kept.size() - kKeptMessageBoxBytes);
    }
    // The log box is read at most every 50 ms, not after each task.
    if (std::chrono::steady_clock::now() - lastLogPoll >= kLogPollEvery) copyPluginLog();
    if (console) console->afterPluginWork(consoleUi);
  }

  void copyPluginLog() {
    lastLogPoll = std::chrono::steady_clock::now();
    const std::string logBox(controls::kLogEdit);
    const char* box = session.ui().getText(logBox.c_str());
    // Lines arrive in host text and are converted to UTF-8 for the log.
    for (const std::string& line : logWatch.newLines(box ? box : "")) logLine("plug-in: " + hostTextToUtf8(line));
  }

  void saveStateIfChanged() {
    if (!pluginRunning) return;
    // rememberWindow updates state from the window before the comparison, so what it records
    // counts as a change.
    rememberWindow(session.ui(), state);
    if (state == saved) return;
    std::string error;
    // saved is updated only after a successful write, so a failed write is retried at the next
    // call.
    if (writeHostState(statePath, state, error)) {
      saved = state;
    } else {
      logLine("state: " + error);
    }
  }

  void event(json message) {
    std::optional<PluginEvent> translated = pluginEventFor(message);
    if (!translated) return;
    // The estimate is the three texts plus 256. It counts against the plug-in thread's 64 MiB
    // bound.
    const std::size_t bytes = translated->text1.size() + translated->text2.size() + translated->text3.size() + 256;
    const bool posted = pluginThread.postEvent([this, event = std::move(*translated)] {
      // A group request's text3 and sub-type are recorded with the host functions on the plug-in
      // thread, before the plug-in sees the event.
      if (event.target == EventExport::GroupRequest) functions->rememberJoinRequest(event.text3, event.requestSubType);
      session.deliver(event);
    }, bytes);
    // droppedEvents++ yields the old count, so the drops at counts 0, 1000, 2000 and so on are
    // logged.
    if (!posted && droppedEvents++ % 1000 == 0)
      logLine("the plug-in is behind: dropped an event (" + std::to_string(droppedEvents.load()) + " so far)");
  }
};

RobotHost::RobotHost(HostOptions options) : parts_(std::make_unique<Parts>()) { parts_->options = std::move(options); }

RobotHost::~RobotHost() = default;

bool RobotHost::start(int& exitStatus) {
  Parts& p = *parts_;
  // Every early return leaves 1; 0 is set only at the end.
  exitStatus = 1;
  p.pluginPath = p.options.plugin.empty() ? std::filesystem::path(devhost::executableDirectory() + TAOKE_HOST_PLUGIN_FILE)
                                          : std::filesystem::absolute(p.options.plugin);
  p.statePath = p.options.stateFile.empty() ? folderOf(p.pluginPath) / "taoke-host.json" : std::filesystem::absolute(p.options.stateFile);
  openLogFolder(folderOf(p.statePath));
  logLine("taoke-host: plug-in " + p.pluginPath.string() + ", state " + p.statePath.string());

  std::string why;
  // An unreadable file is copied aside before the state starts clean, so the next save does not
  // destroy it. Copy errors are ignored.
  switch (readHostState(p.statePath, p.state, why)) {
    case StateRead::Loaded:
      p.saved = p.state;
      break;
    case StateRead::Missing:
      logLine("state: no state file yet: starting clean");
      break;
    case StateRead::Unreadable: {
      std::filesystem::path aside = p.statePath;
      aside += ".unreadable";
      std::error_code error;
      std::filesystem::copy_file(p.statePath, aside, std::filesystem::copy_options::overwrite_existing, error);
      logLine("state: the state file is unreadable (" + why + "): starting clean; the file is kept as " + aside.string());
      break;
    }
  }
  // A non-empty token from the options wins and is not written to the state, and a stored one is
  // kept. With neither, a fresh 32-digit token is made, printed once and stored.
  std::string consoleToken = p.options.consoleToken.value_or(p.state.consoleToken);
  if (consoleToken.empty()) {
    consoleToken = randomHex(32);
    p.state.consoleToken = consoleToken;
    std::printf("console token (made now, kept in the state file): %s\n", consoleToken.c_str());
    std::fflush(stdout);
  } else if (!p.options.consoleToken) {
    p.state.consoleToken = consoleToken;
  }

  // The host library is looked for next to the module that contains taokeHostForwardTo.
  const std::string hostLibrary = devhost::moduleDirectory(reinterpret_cast<const void*>(&taokeHostForwardTo)) + TAOKE_HOST_LIBRARY_FILE;
  devhost::insistOnHostLibrary(hostLibrary);

  p.client = std::make_unique<OnebotClient>(p.io, p.options, [&p](json message) { p.event(std::move(message)); });
  std::string pluginFolder = folderOf(p.pluginPath).string();
  pluginFolder += std::filesystem::path::preferred_separator;
  p.functions = std::make_unique<OnebotHostFunctions>(*p.client, utf8ToHostText(pluginFolder), [&p] { p.session.fatal(); });
  // From here on, calls into the host library are forwarded to functions. runUntilStopped clears
  // this again.
  taokeHostForwardTo(p.functions.get());

  // idle pumps the plug-in's window only after pluginRunning is set inside the load task below.
  p.pluginThread.start([&p] { if (p.pluginRunning) p.session.ui().pump(0); }, [&p] { p.afterPluginWork(); });
  bool loaded = false;
  // run() blocks until the task has run, so the captured locals loaded and why can be read right
  // after it.
  p.pluginThread.run([&p, &loaded, &why] {
    loaded = p.session.load(p.pluginPath.string(), why);
    if (!loaded) return;
    p.session.start(freshAuthCode());
    // consoleUi copies the plug-in's UI exports but replaces takeMessageBoxes. afterPluginWork
    // takes the boxes itself and keeps them for the console.
    p.consoleUi = p.session.ui();
    p.consoleUi.takeMessageBoxes = takeBoxesForConsole;
    restoreWindow(p.session.ui(), p.state);
    // pluginRunning is set only after the window is restored, so afterPluginWork and
    // saveStateIfChanged do nothing while the plug-in is half started.
    p.pluginRunning = true;
    p.afterPluginWork();
    p.saveStateIfChanged();
  });
  if (!loaded) {
    logLine("taoke-host: cannot load the plug-in: " + why);
    // Nothing was started, so no last task is needed.
    p.pluginThread.stop({}, kPluginStopLimit);
    return false;
  }
  logLine("taoke-host: plug-in started, settings loaded and restored");

  if (!p.client->start(why)) {
    logLine("taoke-host: " + why);
    // The plug-in has already started, so its exit exports run before the thread ends.
    p.pluginThread.stop([&p] { p.session.stop(); }, kPluginStopLimit);
    return false;
  }
  // The io thread starts only after the client started; from then on, the client's handlers run on
  // it.
  p.ioThread = std::thread([&p] { p.io.run(); });

  if (p.options.console) {
    p.console = startConsole(p, *p.options.console, consoleToken, why);
    if (p.console) {
      logLine("console: http://" + p.options.console->host + ":" + std::to_string(p.options.console->port) + "/");
    } else {
      logLine("console: not started: " + why);
    }
  }
  exitStatus = 0;
  return true;
}

void RobotHost::runUntilStopped() {
  Parts& p = *parts_;
  p.stopSignals.async_wait([](const boost::system::error_code&, int number) {
    logLine(std::string("taoke-host: stopping (") + (number == SIGINT ? "SIGINT" : "SIGTERM") + ")");
  });
  // The signal wait is signals' only operation, so run() returns once its handler has run.
  p.signals.run();

  if (p.console) p.console->stop();
  // client->stop() is posted so that it runs on the io thread, like the rest of the client.
  asio::post(p.io, [&p] { p.client->stop(); });
  // The log is copied both before and after session.stop(), so lines written by the exit exports
  // reach the host log too.
  const bool pluginStopped = p.pluginThread.stop([&p] {
    p.copyPluginLog();
    p.saveStateIfChanged();
    p.session.stop();
    p.copyPluginLog();
  }, kPluginStopLimit);
  if (!pluginStopped) logLine("taoke-host: the plug-in did not finish its work in time; leaving it");
  // Dropping the guard and stopping io lets io.run() return for the join, even with operations
  // still pending.
  p.work.reset();
  p.io.stop();
  p.ioThread.join();
  taokeHostForwardTo(nullptr);
  logLine("taoke-host: stopped");
  if (!pluginStopped) {
    std::fflush(stdout);
    // _Exit ends the process without running destructors, because the detached thread may still be
    // inside the plug-in. stdout is flushed by hand because _Exit does not flush it.
    std::_Exit(0);
  }
}

}  // namespace taoke::host
