/*
 * Builds the text the host receives for a fatal error and routes failures to the host's fatal
 * hook; for example, fatalErrorText("x", 4) gives "x (ERROR4)".
 */
#include "plugin/fatal_error.h"

#include <new>

#include "plugin/host_api.h"

namespace taoke {

std::string fatalErrorText(std::string_view text, int number) {
  return std::string(text) + " (ERROR" + std::to_string(number) + ")";
}

int reportFatalError(int number, std::string_view text) {
  try {
    hostApi().setFatal(fatalErrorText(text, number));
  } catch (...) {
    // The host library is what failed: there is nobody left to tell.
  }
  return 1;
}

void reportCurrentException() {
  try {
    // Rethrowing the exception in flight lets the catch clauses sort it by type; FatalError and
    // std::out_of_range both derive from std::exception, so they must stay above that clause or
    // they would be reported as number 5.
    throw;
  } catch (const FatalError& error) {
    reportFatalError(error.number(), error.what());
  } catch (const std::out_of_range& error) {
    reportFatalError(kErrorOutOfRange, std::string("下标越界：") + error.what());
  } catch (const std::bad_alloc&) {
    reportFatalError(kErrorOutOfMemory, "内存不足");
  } catch (const std::exception& error) {
    reportFatalError(kErrorRuntimeFailure, std::string("运行时错误：") + error.what());
  } catch (...) {
    reportFatalError(kErrorUnknown, "未知错误");
  }
}

}  // namespace taoke
