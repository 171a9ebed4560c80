// The plug-in leaves the process's terminate handler alone: a host that ends on an exception of
// its own, with the plug-in loaded or after unloading it, aborts through its own handler, and the
// plug-in reports nothing.
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace {

struct TerminateCase {
  const char* name;
  const char* afterInitialize;  // keep | unload
};

void PrintTo(const TerminateCase& c, std::ostream* os) { *os << c.name; }

class HostTerminateTest : public ::testing::TestWithParam<TerminateCase> {};

std::string buildDirectory() {
  const char* directory = std::getenv("TAOKE_BUILD_DIR");
  return directory ? directory : ".";
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_P(HostTerminateTest, HostsOwnHandlerAborts) {
  const std::string build = buildDirectory();
  const std::string errors = ::testing::TempDir() + "terminating_host." + GetParam().name + ".err";
  const std::string command = "'" + build + "/tests/terminating_host' '" + build + "/libtaoke.so' '" + build +
                              "/libTNOffer.so' " + GetParam().afterInitialize + " 2>'" + errors + "'";
  // A shell that waited for the program reports its end by a signal as 128 + the signal's number.
  const int status = std::system(command.c_str());
  const int ending = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  EXPECT_EQ(ending, 128 + SIGABRT) << command;
  // The run time's default handler names the exception; the plug-in's would have told its host.
  EXPECT_NE(readFile(errors).find("the host's own failure"), std::string::npos) << readFile(errors);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostTerminateTest,
                         ::testing::Values(TerminateCase{"whileLoaded", "keep"},
                                           TerminateCase{"afterUnload", "unload"}),
                         CaseName());

}  // namespace
