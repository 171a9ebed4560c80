// The plug-in and the recording host library loaded into the test process with dlopen.
#include <cstdlib>
#include <dlfcn.h>
#include <stdexcept>

#include "plugin/export_types.h"
#include "plugin_connection.h"
#include "plugin_library.h"

namespace taoke::testing {
namespace {

// Holds the dlopen handle of the host library and the plug-in wrapper. Only one instance exists,
// made inside libraries(), and every connection refers to it.
struct LoadedLibraries {
  void* host = nullptr;
  devhost::PluginLibrary plugin;
};

// Loaded once per process: the host library first, so that the plug-in finds the same instance.
const LoadedLibraries& libraries(const std::string& directory) {
  // A function-local static is initialised once, and the language makes that thread-safe. If the
  // lambda throws, the next call tries again. After a success, the directory given on later calls
  // is ignored.
  static const LoadedLibraries loaded = [&] {
    const std::string hostPath = directory + "/libTNOffer.so";
    // The third argument 1 overwrites any earlier value. The variable is set before the plug-in is
    // loaded, so it is already in place while the plug-in loads.
    setenv("TNOFFER_LIBRARY", hostPath.c_str(), 1);
    LoadedLibraries result;
    // RTLD_NOW resolves every symbol now, so a missing one fails here and not at its first call.
    // RTLD_LOCAL keeps the symbols out of the global scope, so they are reached only through dlsym
    // on this handle.
    result.host = dlopen(hostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (result.host == nullptr) throw std::runtime_error("cannot load " + hostPath + ": " + dlerror());
    std::string error;
    // PluginLibrary::load reports failure by returning false with a message in `error`, which
    // becomes the exception text.
    if (!result.plugin.load(directory + "/libtaoke.so", error)) throw std::runtime_error(error);
    return result;
  }();
  return loaded;
}

class InProcessPlugin : public PluginConnection {
 public:
  // Each connection shares the same loaded libraries. State held in the host library therefore
  // carries over from one connection to the next until reset() clears it.
  explicit InProcessPlugin(const std::string& directory) : libraries_(libraries(directory)) {}

  // Each call looks up the symbol again through host(). The cast type must match the exported
  // function's real signature, or the call is undefined.
  void reset() override { host<void (*)()>("tnofferReset")(); }
  void addLoginAccount(std::int64_t account) override { host<void (*)(int64_t)>("tnofferAddLoginAccount")(account); }
  void addGroup(std::int64_t group, const std::string& name) override {
    host<void (*)(int64_t, const char*)>("tnofferAddGroup")(group, name.c_str());
  }
  void addMember(std::int64_t group, std::int64_t account, const std::string& nick, const std::string& card) override {
    host<void (*)(int64_t, int64_t, const char*, const char*)>("tnofferAddMember")(group, account, nick.c_str(),
                                                                                 card.c_str());
  }
  void addFriend(std::int64_t account, const std::string& name) override {
    host<void (*)(int64_t, const char*)>("tnofferAddFriend")(account, name.c_str());
  }
  void setAnswer(const std::string& function, const std::string& text) override {
    host<void (*)(const char*, const char*)>("tnofferSetAnswer")(function.c_str(), text.c_str());
  }
  // The returned C string is copied into the std::string before this method returns.
  std::string takeCalls() override { return host<const char* (*)()>("tnofferTakeCalls")(); }

  // The pointer comes straight from the plug-in, so it stays valid only as long as the plug-in
  // keeps that text.
  const char* appInfo() override { return plugin<exported::AppInfo>("AppInfo")(); }
  std::int32_t callExport(const char* name, const std::vector<devhost::ExportArgument>& arguments) override {
    const devhost::ExportDescription* description = devhost::findExport(name);
    if (description == nullptr) throw std::runtime_error(std::string("no export named ") + name);
    // An empty optional means the export is described but the loaded library lacks the function.
    // The 64-bit result is narrowed to 32 bits.
    const std::optional<std::int64_t> result = devhost::callExport(libraries_.plugin, *description, arguments);
    if (!result) throw std::runtime_error(std::string("library has no function ") + name);
    return static_cast<std::int32_t>(*result);
  }

  std::int32_t uiIsOpen() override { return plugin<exported::uiIsOpen>("uiIsOpen")(); }
  std::int32_t uiSetText(const std::string& control, const std::string& text) override {
    return plugin<exported::uiSetText>("uiSetText")(control.c_str(), text.c_str());
  }
  std::string uiGetText(const std::string& control) override {
    const char* text = plugin<exported::uiGetText>("uiGetText")(control.c_str());
    // A null pointer from the plug-in becomes an empty string, as in uiTakeMessageBoxes and
    // uiDescribe.
    return text ? text : "";
  }
  std::int32_t uiSetCheck(const std::string& control, std::int32_t on) override {
    return plugin<exported::uiSetCheck>("uiSetCheck")(control.c_str(), on);
  }
  std::int32_t uiSelect(const std::string& control, std::int32_t index) override {
    return plugin<exported::uiSelect>("uiSelect")(control.c_str(), index);
  }
  std::int32_t uiClick(const std::string& button) override {
    return plugin<exported::uiClick>("uiClick")(button.c_str());
  }
  std::int32_t uiPump(std::int32_t milliseconds) override {
    return plugin<exported::uiPump>("uiPump")(milliseconds);
  }
  std::string uiTakeMessageBoxes() override {
    const char* boxes = plugin<exported::uiTakeMessageBoxes>("uiTakeMessageBoxes")();
    return boxes ? boxes : "";
  }
  std::int32_t uiClose() override { return plugin<exported::uiClose>("uiClose")(); }
  std::string uiDescribe() override {
    const char* description = plugin<exported::uiDescribe>("uiDescribe")();
    return description ? description : "";
  }

 private:
  // Looks up a function of the host library by name and casts it to the requested pointer type. It
  // throws rather than return null, so callers can call the result directly.
  template <class Function>
  Function host(const char* name) const {
    void* address = dlsym(libraries_.host, name);
    if (address == nullptr) throw std::runtime_error(std::string("library has no function ") + name);
    return reinterpret_cast<Function>(address);
  }

  template <class Function>
  Function plugin(const char* name) const {
    // Follows the same contract as host(), but the lookup goes through PluginLibrary::function on
    // the plug-in.
    Function function = libraries_.plugin.function<Function>(name);
    if (function == nullptr) throw std::runtime_error(std::string("library has no function ") + name);
    return function;
  }

  // Refers to the function-local static in libraries(), which lives until the process ends.
  const LoadedLibraries& libraries_;
};

}  // namespace

// The first successful call loads the libraries; later calls reuse them whatever directory they
// pass.
std::unique_ptr<PluginConnection> connectInProcess(const std::string& buildDirectory) {
  return std::make_unique<InProcessPlugin>(buildDirectory);
}

}  // namespace taoke::testing
