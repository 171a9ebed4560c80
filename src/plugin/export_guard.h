// Runs the body of an exported function so that no C++ exception ever reaches the host: a failure is
// reported through the fatal-error hook and the export returns its failure value (0, or null for a
// text result, which the host reads as empty). An export that does the plug-in's work runs its body
// in the plug-in's turn (plugin_turn.h), so that calls on several threads take turns.
//
//   TAOKE_EXPORT int32_t TAOKE_CALL uiClick(const char* button) {
//     return taoke::guardExportInTurn([&] { return clickButton(button ? button : ""); });
//   }
#pragma once

#include <type_traits>

#include "plugin/fatal_error.h"
#include "plugin/plugin_turn.h"

namespace taoke {

template <class Body, class Result = std::invoke_result_t<Body&>>
Result guardExport(Body&& body, Result failed = Result{}) noexcept {
  try {
    return body();
  } catch (...) {
    reportCurrentException();
    return failed;
  }
}

template <class Body, class Result = std::invoke_result_t<Body&>>
Result guardExportInTurn(Body&& body, Result failed = Result{}) noexcept {
  // A failure of the body is reported while the turn is still held: the report is a host call too.
  return guardExport(
      [&]() -> Result {
        const PluginTurn turn;
        return guardExport(body, failed);
      },
      failed);
}

}  // namespace taoke
