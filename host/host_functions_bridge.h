// The robot host's side of its host library (libTNOffer.so / TNOffer.dll): every host function the
// plug-in calls is forwarded to the HostFunctions object that the host installed. A function the
// host does not override answers 0 or empty and reports itself through `unsupported`.
#pragma once

#include <cstdint>

#include "plugin/export_abi.h"
#include "plugin/host_functions.h"

#if defined(_WIN32) && defined(TAOKE_HOST_LIBRARY_BUILDING)
#define TAOKE_HOST_BRIDGE extern "C" __declspec(dllexport)
#elif defined(_WIN32)
#define TAOKE_HOST_BRIDGE extern "C" __declspec(dllimport)
#else
#define TAOKE_HOST_BRIDGE extern "C" __attribute__((visibility("default")))
#endif

namespace taoke::host {

// 0 or the empty (null) text: what a function answers that nobody plays.
template <class Result>
Result noAnswer() {
  return Result{};
}

class HostFunctions {
 public:
  virtual ~HostFunctions() = default;

#define TAOKE_HOST_FUNCTION_DEFAULT(name, Result, parameters, arguments) \
  virtual Result name parameters {                                       \
    unsupported(#name);                                                  \
    return noAnswer<Result>();                                           \
  }
  TAOKE_HOST_FUNCTIONS(TAOKE_HOST_FUNCTION_DEFAULT)
#undef TAOKE_HOST_FUNCTION_DEFAULT

 protected:
  virtual void unsupported(const char* function) = 0;
};

}  // namespace taoke::host

// Installs the object every host function goes to (null: every function answers 0 or empty).
TAOKE_HOST_BRIDGE void taokeHostForwardTo(taoke::host::HostFunctions* functions);
