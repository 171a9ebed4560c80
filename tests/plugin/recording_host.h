// In-process tests of HostApi against the recording host library linked into the test program:
// the binding is pointed at that very library, and each test starts with no data and no calls.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>
#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <gtest/gtest.h>

#include "host_call.h"
#include "tnoffer_control.h"

namespace taoke {

class RecordingHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { pointBindingAt(loadedLibraryFile()); }

  void SetUp() override { tnofferReset(); }

  static std::vector<testing::HostCall> takeCalls() { return testing::parseHostCalls(tnofferTakeCalls()); }

 private:
#if defined(_WIN32)
  // The test program imports TNOffer.dll, so the loader has it under that name already.
  static std::string loadedLibraryFile() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(GetModuleHandleA("TNOffer.dll"), path, sizeof path);
    return path;
  }
  static void pointBindingAt(const std::string& file) { _putenv_s("TNOFFER_LIBRARY", file.c_str()); }
#else
  static std::string loadedLibraryFile() {
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&tnofferReset), &info);
    return info.dli_fname;
  }
  static void pointBindingAt(const std::string& file) { setenv("TNOFFER_LIBRARY", file.c_str(), 1); }
#endif
};

}  // namespace taoke
