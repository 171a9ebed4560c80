/*
 * Counts consecutive conversion failures per platform in a static array indexed by the
 * ConversionPlatform value. It raises at most one alert per run of failures. A success resets the
 * platform's count and its alerted flag. From the fifth failure in a row on, if alerts are on and
 * none has been raised yet, the alert is logged and sent to the administrator through the host
 * api.
 */
#include "convert/failure_alerts.h"

#include <array>

#include "plugin/host_api.h"
#include "settings/safeguard_settings.h"
#include "settings/working_settings.h"

namespace taoke {

namespace {

constexpr int kFailuresBeforeAlert = 5;

struct PlatformFailures {
  int inARow = 0;
  bool alerted = false;
};

// There are three slots, one per platform named in alertText. The enum's numeric value is the
// index, so it has to stay within 0 to 2.
std::array<PlatformFailures, 3>& failures() {
  static std::array<PlatformFailures, 3> kept;
  return kept;
}

// What most often makes each platform fail for a long stretch.
std::string alertText(ConversionPlatform platform) {
  switch (platform) {
    case ConversionPlatform::Taobao:
      return "淘宝转链连续失败5次，请检查淘客appkey、SID、PID是否有效";
    case ConversionPlatform::Jd:
      return "京东转链连续失败5次，京东cookies可能已过期，请重新登录京东联盟后更新";
    case ConversionPlatform::Suning:
      return "苏宁转链连续失败5次，请检查苏宁App key与App Secret（签名）是否正确";
  }
  return {};
}

}  // namespace

void followConversionOutcome(std::int64_t robot, const ConversionOutcome& outcome) {
  PlatformFailures& platform = failures()[static_cast<std::size_t>(outcome.platform)];
  if (outcome.converted) {
    platform = {};
    return;
  }
  ++platform.inARow;
  // Failures keep counting after the fifth. If alerts were off at the fifth failure and are turned
  // on later, the next failure raises the alert.
  if (platform.inARow < kFailuresBeforeAlert || platform.alerted || !failureAlertsOn()) return;
  platform.alerted = true;
  const std::string text = alertText(outcome.platform);
  appendLog(text + "\r\n");
  // An administrator account of 0 means there is none, and the alert is only logged.
  if (const std::int64_t administrator = administratorAccount(); administrator != 0)
    hostApi().sendFriendMsg(robot, administrator, text);
}

}  // namespace taoke
