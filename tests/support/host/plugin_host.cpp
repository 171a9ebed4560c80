/*
 * Runs the plug-in for end-to-end tests by forwarding every call to a PluginConnection, which is
 * in process unless TAOKE_DEVHOST names a development host program. The constructor first makes
 * sure the process's run directory exists, because making it rewrites the environment variables
 * that choose and locate the connection. It then clears the host's state, reads the manifest,
 * calls Initialize and throws away the calls these made. The export methods come from the export
 * table macro and pass their arguments as ExportArgument words in order. The run directory is a
 * function-local static, made once and removed when the process ends.
 */
#include "plugin_host.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "plugin_connection.h"
#include "util/gbk_text.h"

namespace taoke::testing {
namespace {

using devhost::ExportArgument;

// An unset variable and an empty one both give an empty string, and callers treat either as
// absent.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

ExportArgument exportWord(std::int64_t number) { return ExportArgument{number, "", false}; }

// A null pointer becomes the null flag, which keeps it apart from an empty text.
ExportArgument exportWord(const char* text) {
  return text != nullptr ? ExportArgument{0, text, false} : ExportArgument{0, "", true};
}

// An export's arguments as words, in order.
template <class... Arguments>
std::vector<ExportArgument> exportWords(Arguments... arguments) {
  // Each argument becomes one word in parameter order, so groupMessage's call to _eventGroupMsg
  // sends ten words.
  return {exportWord(arguments)...};
}

// The run directory of this test process: its own folder, named with characters GBK cannot hold (as
// an operator's may) where the plug-in is a Linux library; a plain name for a development host's
// Windows plug-in, which cannot be run from such a folder.
struct OwnRunDirectory {
  std::filesystem::path parent;
  std::filesystem::path path;
  // parent stays empty until mkdtemp has succeeded, and removing it takes the whole run directory
  // with the copied libraries; errors are ignored while the process ends.
  ~OwnRunDirectory() {
    std::error_code ignored;
    if (!parent.empty()) std::filesystem::remove_all(parent, ignored);
  }
};

void copyInto(const std::filesystem::path& file, const std::filesystem::path& folder) {
  // copy_file with its default options fails if the target exists, so each file must be copied
  // only once, which the single creation of the directory ensures.
  std::filesystem::copy_file(file, folder / file.filename());
}

}  // namespace

std::string PluginHost::buildDirectory() {
  const char* configured = std::getenv("TAOKE_BUILD_DIR");
  // An empty TAOKE_BUILD_DIR counts as unset and falls back to the compiled-in default.
  return configured != nullptr && *configured != '\0' ? std::string(configured) : std::string(TAOKE_DEFAULT_BUILD_DIR);
}

std::string PluginHost::pluginDirectory() { return useOwnRunDirectory(); }

std::filesystem::path PluginHost::configFile() {
  // The name is given as UTF-8, so the path comes out right whatever the narrow encoding of this
  // source is.
  return std::filesystem::path(pluginDirectory()) / u8"淘客配置.ini";
}

std::string PluginHost::useOwnRunDirectory(const std::string& testHostLibrary) {
  // Only the first call builds the directory; later calls return the same path and ignore
  // testHostLibrary.
  static OwnRunDirectory directory;
  if (!directory.path.empty()) return directory.path.string();
  std::string pattern = (std::filesystem::temp_directory_path() / "taoke_run_XXXXXX").string();
  // mkdtemp fills in the XXXXXX of pattern in place, so pattern then holds the created folder.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a run directory");
  directory.parent = pattern;
  const std::string devhost = environment("TAOKE_DEVHOST");
  if (!devhost.empty()) {
    // The development host, its plug-in and host library beside it.
    directory.path = directory.parent;
    const std::filesystem::path program = devhost;
    copyInto(program, directory.path);
    for (const auto& entry : std::filesystem::directory_iterator(program.parent_path())) {
      const std::filesystem::path extension = entry.path().extension();
      if (entry.is_regular_file() && (extension == ".dll" || extension == ".so")) copyInto(entry.path(), directory.path);
    }
    // TAOKE_DEVHOST now names the copy, so startDevhost runs it and it loads the plug-in copied
    // beside it.
    setenv("TAOKE_DEVHOST", (directory.path / program.filename()).c_str(), 1);
    return directory.path.string();
  }
  directory.path = directory.parent / u8"运行 운영 😀 €";
  std::filesystem::create_directory(directory.path);
  const std::filesystem::path build = buildDirectory();
  copyInto(build / "libtaoke.so", directory.path);
  const std::filesystem::path host =
      testHostLibrary.empty() ? build / "libTNOffer.so" : build / "tests" / testHostLibrary;
  // Whatever the test library is called, it is copied as libTNOffer.so, the name the plug-in
  // loads.
  std::filesystem::copy_file(host, directory.path / "libTNOffer.so");
  // From here on buildDirectory() returns the run directory, so connectInProcess loads the copies
  // rather than the build outputs.
  setenv("TAOKE_BUILD_DIR", directory.path.c_str(), 1);
  return directory.path.string();
}

PluginHost::PluginHost(std::int32_t authCode) {
  // This has to come before TAOKE_DEVHOST is read, because the first call points that variable at
  // the copied program.
  useOwnRunDirectory();
  const std::string devhost = environment("TAOKE_DEVHOST");
  connection_ = devhost.empty() ? connectInProcess(buildDirectory())
                                : startDevhost(environment("TAOKE_DEVHOST_RUNNER"), devhost, authCode);
  // The reset clears accounts, groups, answers and recorded calls left over from an earlier
  // PluginHost in the same process.
  connection_->reset();
  AppInfo();
  Initialize(authCode, 0);
  // The calls made by AppInfo and Initialize are dropped, so a test's first takeCalls sees only
  // what it caused itself.
  takeCalls();
}

PluginHost::~PluginHost() {
  try {
    // A destructor must not throw, so a failing connection is recorded as a test failure instead.
    if (uiIsOpen()) uiClose();
    connection_->reset();
  } catch (const std::exception& error) {
    ADD_FAILURE() << error.what();
  }
}

void PluginHost::addLoginAccount(std::int64_t account) { connection_->addLoginAccount(account); }

void PluginHost::addGroup(std::int64_t group, const std::string& name) { connection_->addGroup(group, name); }

void PluginHost::addMember(std::int64_t group, std::int64_t account, const std::string& nick, const std::string& card) {
  connection_->addMember(group, account, nick, card);
}

void PluginHost::addFriend(std::int64_t account, const std::string& name) { connection_->addFriend(account, name); }

void PluginHost::setAnswer(const std::string& function, const std::string& text) {
  connection_->setAnswer(function, text);
}

std::vector<HostCall> PluginHost::takeCalls() { return parseHostCalls(connection_->takeCalls()); }

std::vector<HostCall> PluginHost::takeCalls(std::string_view function) {
  std::vector<HostCall> calls;
  // Every recorded call is taken, so calls to other functions are discarded as well, not kept for
  // later.
  for (HostCall& call : takeCalls()) {
    if (call.function == function) calls.push_back(std::move(call));
  }
  return calls;
}

const char* PluginHost::AppInfo() { return connection_->appInfo(); }

// Each generated method passes its own name as the export name, for example "_menuA", along with
// its arguments as words.
#define TAOKE_PLUGIN_HOST_METHOD(name, parameters, arguments) \
  std::int32_t PluginHost::name parameters { return connection_->callExport(#name, exportWords arguments); }
// Only exports with the start, menu or event role produce a method here; manifest and window
// entries expand to nothing.
TAOKE_PLUGIN_EXPORTS(TAOKE_PLUGIN_HOST_CALL)
#undef TAOKE_PLUGIN_HOST_METHOD

std::int32_t PluginHost::groupMessage(std::int64_t robot, std::int64_t group, const std::string& message) {
  // Only robot, group and message are given; the other words are 0 and the other texts null, as
  // the header says the handlers do not read them.
  return _eventGroupMsg(robot, 0, 0, 0, group, 0, nullptr, message.c_str(), nullptr, 0);
}

std::int32_t PluginHost::privateMessage(std::int64_t robot, std::int32_t type, std::int64_t group, std::int64_t qq,
                                        const std::string& message) {
  return _eventPrivateMsg(robot, type, 0, 0, group, qq, nullptr, message.c_str(), nullptr, 0);
}

// Only a reply of exactly 1 counts as open.
bool PluginHost::uiIsOpen() { return connection_->uiIsOpen() == 1; }

std::int32_t PluginHost::uiSetText(const std::string& control, const std::string& text) {
  return connection_->uiSetText(control, text);
}

std::string PluginHost::uiGetText(const std::string& control) { return connection_->uiGetText(control); }

std::int32_t PluginHost::uiSetCheck(const std::string& control, bool on) {
  return connection_->uiSetCheck(control, on ? 1 : 0);
}

std::int32_t PluginHost::uiSelect(const std::string& control, std::int32_t index) {
  return connection_->uiSelect(control, index);
}

std::int32_t PluginHost::uiClick(const std::string& button) { return connection_->uiClick(button); }

std::int32_t PluginHost::uiPump(std::int32_t milliseconds) { return connection_->uiPump(milliseconds); }

std::vector<std::string> PluginHost::uiTakeMessageBoxes() {
  // The connection returns every box in one text with lines ending in CRLF, and each line is one
  // "title\ttext" box.
  return splitText(connection_->uiTakeMessageBoxes(), "\r\n");
}

std::int32_t PluginHost::uiClose() { return connection_->uiClose(); }

std::string PluginHost::uiDescribe() { return connection_->uiDescribe(); }

}  // namespace taoke::testing
