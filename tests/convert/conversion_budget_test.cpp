// The conversions of one message end together once the message's request deadline has passed: the
// request under way ends, the tokens still to come are not requested, and every token stays as a
// failed one, logged once like any failed token. The pipeline gives each message 120 seconds; here
// the conversion stage runs in process, inside a deadline of one second.
#include <gtest/gtest.h>

#include <thread>

#include "convert/conversion_stage.h"
#include "settings/settings_window.h"
#include "settings/window_toolkit.h"
#include "settings/working_settings.h"
#include "standin_services.h"
#include "util/gbk_text.h"
#include "web/request_deadline.h"

namespace taoke {
namespace {

class ConversionBudget : public ::testing::Test {
 protected:
  void SetUp() override {
    openSettingsWindow();
    writeText(controls::kAppKeyEdit, "opkey");
    writeText(controls::kSidEdit, "77");
    writeText(controls::kPidEdit, "mm_77_88_99");
    writeText(controls::kLogEdit, "");
  }
  void TearDown() override { closeSettingsWindow(); }
};

TEST_F(ConversionBudget, StopsTheMessagesConversionsAndLeavesTheRestAsFailed) {
  test::StandinServices services;
  services.setMode("tkl", "timeout");
  const std::string original = "买￥AbCdEfGhIjK￥和￥ZyXwVuTsRqP￥";
  std::string message = original;
  ConversionOutcomes outcomes;
  const auto start = std::chrono::steady_clock::now();
  {
    const RequestDeadline messageDeadline(1000);
    runConversionStage(message, {}, outcomes);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(message, original);
  EXPECT_EQ(services.requests().size(), 1u);
  // Both tokens count as not converted, so the safeguards hold the message back.
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_FALSE(outcomes[0].converted || outcomes[1].converted);
  EXPECT_EQ(readText(controls::kLogEdit),
            "发现淘宝口令\r\nAbCdEfGhIjK\r\n淘宝正在转链\r\n发现淘宝口令\r\nZyXwVuTsRqP\r\n淘宝正在转链\r\n");
}

}  // namespace
}  // namespace taoke
