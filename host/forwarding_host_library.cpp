// The robot host's host library: each host function hands its call to the host process.
#include <atomic>

#include "host_functions_bridge.h"

namespace {

std::atomic<taoke::host::HostFunctions*> forwardTarget{nullptr};

}  // namespace

void taokeHostForwardTo(taoke::host::HostFunctions* functions) { forwardTarget.store(functions); }

#define TAOKE_HOST_FORWARD(name, Result, parameters, arguments)             \
  TAOKE_EXPORT Result TAOKE_CALL name parameters {                          \
    taoke::host::HostFunctions* target = forwardTarget.load();              \
    return target != nullptr ? target->name arguments : taoke::host::noAnswer<Result>();           \
  }
TAOKE_HOST_FUNCTIONS(TAOKE_HOST_FORWARD)
#undef TAOKE_HOST_FORWARD
