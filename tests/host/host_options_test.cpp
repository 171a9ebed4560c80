// The command line and the reconnection backoff.
#include <gtest/gtest.h>

#include <ostream>

#include "host_options.h"
#include "onebot_link.h"
#include "support/case_name.h"

namespace taoke::host {
namespace {

// The arguments exclude any program name, since argc is passed as arguments.size(). name labels
// the case in test output.
struct OptionsCase {
  const char* name;
  std::vector<const char*> arguments;
  ParseOutcome outcome;
};

// googletest prints a failing parameter with this, so only the case name is shown.
void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }

class CommandLine : public testing::TestWithParam<OptionsCase> {};

TEST_P(CommandLine, IsJudgedAsToolsExpect) {
  HostOptions options;
  std::string message;
  const auto& arguments = GetParam().arguments;
  EXPECT_EQ(parseHostOptions(static_cast<int>(arguments.size()), arguments.data(), options, message), GetParam().outcome)
      << message;
}

// Ports must be 1 to 65535, so 0 and 70000 are Wrong. wss is refused, and more than one plug-in
// path is refused, as is an empty console token. An IPv6 listen address is written in brackets.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    testing::Values(OptionsCase{"forward", {"--onebot", "ws://127.0.0.1:6700"}, ParseOutcome::Run},
                    OptionsCase{"reverse_ipv6", {"--onebot-listen", "[::1]:8080"}, ParseOutcome::Run},
                    OptionsCase{"everything", {"--onebot", "ws://h:1/p?x=1", "--access-token", "t", "--console", "off",
                                               "--console-token", "c", "--state", "s.json", "--send-interval", "0", "p.so"},
                                ParseOutcome::Run},
                    OptionsCase{"help", {"--help"}, ParseOutcome::Help},
                    OptionsCase{"nothing", {}, ParseOutcome::Wrong},
                    OptionsCase{"missing_value", {"--onebot"}, ParseOutcome::Wrong},
                    OptionsCase{"port_zero", {"--onebot", "ws://h:0/"}, ParseOutcome::Wrong},
                    OptionsCase{"port_too_big", {"--onebot-listen", "h:70000"}, ParseOutcome::Wrong},
                    OptionsCase{"wss_not_offered", {"--onebot", "wss://h:1/"}, ParseOutcome::Wrong},
                    OptionsCase{"two_plugins", {"--onebot", "ws://h:1", "a.so", "b.so"}, ParseOutcome::Wrong},
                    OptionsCase{"empty_console_token", {"--onebot", "ws://h:1", "--console-token", ""}, ParseOutcome::Wrong}),
    CaseName());

// The target keeps both the path and the query; a URL with no path gets "/".
TEST(CommandLine, AWebSocketUrlKeepsItsPath) {
  const auto endpoint = parseWebSocketUrl("ws://127.0.0.1:3001/onebot/v11?x=1");
  ASSERT_TRUE(endpoint);
  EXPECT_EQ(endpoint->host, "127.0.0.1");
  EXPECT_EQ(endpoint->port, 3001);
  EXPECT_EQ(endpoint->target, "/onebot/v11?x=1");
  EXPECT_EQ(parseWebSocketUrl("ws://h:1")->target, "/");
}

TEST(Reconnection, WaitsOneSecondDoublingToAMinuteWithinAFifth) {
  using std::chrono::milliseconds;
  // Each delay is 1000 ms doubled per attempt and capped at 60000. For example, attempt 5 gives
  // 32000, and attempt 6 would give 64000, which is capped.
  const long long expected[] = {1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000};
  for (int attempt = 0; attempt < 9; ++attempt) {
    EXPECT_EQ(reconnectDelay(attempt, 0.0).count(), expected[attempt]);
    // The second argument, from -1 to 1, scales the delay by up to a fifth. For example, attempt 2
    // at 1.0 gives 4000 × 6/5 = 4800, and at -1.0 it gives 3200.
    EXPECT_EQ(reconnectDelay(attempt, 1.0).count(), expected[attempt] * 6 / 5);
    EXPECT_EQ(reconnectDelay(attempt, -1.0).count(), expected[attempt] * 4 / 5);
  }
  // A very large attempt count must still give the cap rather than overflowing the doubling.
  EXPECT_EQ(reconnectDelay(1000, 0.0), milliseconds(60000));
}

}  // namespace
}  // namespace taoke::host
