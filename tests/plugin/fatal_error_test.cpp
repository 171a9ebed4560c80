/*
 * Checks how failures that escape a plug-in export reach the host. fatalErrorText puts the number
 * in parentheses after the word. guardExport runs a body and passes its result through; if the
 * body throws, it reports the failure once through TN_setFatal, using the code stored in
 * hostApi(), and returns the zero of the result type. reportFatalError sends the same kind of
 * report and returns 1. The recording host fixture collects every host call, so takeCalls can
 * check how many were made and with which words.
 */
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/export_guard.h"
#include "plugin/fatal_error.h"
#include "plugin/host_api.h"
#include "recording_host.h"
#include "support/case_name.h"

namespace taoke {
namespace {

TEST(FatalErrorText, NumberFollowsTheWordWithoutASpace) {
  EXPECT_EQ(fatalErrorText("数组越界", 7), "数组越界 (ERROR7)");
  // An empty word still keeps the space before the parenthesis.
  EXPECT_EQ(fatalErrorText("", 12), " (ERROR12)");
}

// One throwing body per kind of failure, with the exact text the TN_setFatal call must carry; name
// becomes the case's suffix through CaseName.
struct ThrowCase {
  const char* name;
  std::function<int()> body;
  std::string expectedText;
};

class ExportGuardTest : public RecordingHostTest, public ::testing::WithParamInterface<ThrowCase> {};

// Whatever a body throws, the host hears of it once, through TN_setFatal, and the export gives 0.
TEST_P(ExportGuardTest, ReportsEveryFailureOnceAndReturnsZero) {
  // The report must carry this code as authCode, so guardExport takes the code from the shared
  // host API.
  hostApi().setAuthCode(55);
  EXPECT_EQ(guardExport(GetParam().body), 0);
  const auto calls = takeCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].function, "TN_setFatal");
  EXPECT_EQ(calls[0].number("authCode"), 55);
  EXPECT_EQ(calls[0].text("text"), GetParam().expectedText);
}

// Each kind has its own number. FatalError keeps the one it was thrown with (7), out_of_range
// gives 3, bad_alloc 4, runtime_error 5 and any other thrown value 6. what() follows a full-width
// colon only for the kinds that carry a message.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ExportGuardTest,
    ::testing::Values(
        ThrowCase{"ownError", [] () -> int { throw FatalError(7, "数组越界"); }, "数组越界 (ERROR7)"},
        ThrowCase{"outOfRange", [] () -> int { throw std::out_of_range("index 3"); }, "下标越界：index 3 (ERROR3)"},
        ThrowCase{"outOfMemory", [] () -> int { throw std::bad_alloc(); }, "内存不足 (ERROR4)"},
        ThrowCase{"runtime", [] () -> int { throw std::runtime_error("bad"); }, "运行时错误：bad (ERROR5)"},
        ThrowCase{"unknown", [] () -> int { throw 42; }, "未知错误 (ERROR6)"}),
    CaseName());

TEST_F(RecordingHostTest, GuardPassesTheResultThroughWhenNothingFails) {
  EXPECT_EQ(guardExport([] { return 5; }), 5);
  const char* text = "x";
  EXPECT_EQ(guardExport([&] { return text; }), text);
  // A failing body of pointer type gives nullptr. Only this call reports, so exactly one call is
  // recorded.
  EXPECT_EQ(guardExport([]() -> const char* { throw std::runtime_error("no"); }), nullptr);
  EXPECT_EQ(takeCalls().size(), 1u);
}

TEST_F(RecordingHostTest, HookReturnsOne) {
  // The hook answers 1, where a guarded export answers 0.
  EXPECT_EQ(reportFatalError(9, "t"), 1);
  EXPECT_EQ(takeCalls()[0].text("text"), "t (ERROR9)");
}

}  // namespace
}  // namespace taoke
