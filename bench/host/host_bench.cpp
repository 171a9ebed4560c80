// Events through taoke-host into the plug-in, beside the same export called directly, in one run.
// The events are group messages of an unwatched group, so the plug-in's own work is small and the
// host's share shows. Each measured event is followed by a join request that the plug-in answers
// (its switch is on), so the answer marks the moment the event has been through.
//
//   host adds per event, median  = median(event + marker) - median(marker alone) - direct call, the
//                                  event and the marker written back to back in one go
//   sustained rate               = events of a burst / time until the marker after them arrives
//   memory                       = the host's resident size after 10,000 and after 100,000 events
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "export_calls.h"
#include "host_process.h"
#include "onebot_standin.h"
#include "plugin_library.h"
#include "util/charset.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using taoke::test::HostProcess;
using taoke::test::RunDirectory;

constexpr std::int64_t kUnwatched = 3999;
constexpr const char* kText = "大家早上好，今天的活动从十点开始 [CQ:face,id=14]";

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double micros(Clock::duration duration) { return std::chrono::duration<double, std::micro>(duration).count(); }

std::vector<taoke::test::IniEntry> config() { return {{"监控群", "监控群号", "3001#"}, {"转发群", "转发群号", "2001#"}}; }

// The export called directly, the window open and loaded as the host has it.
double directMedianMicros(const RunDirectory& run, int calls) {
  taoke::devhost::useHostLibrary((taoke::test::buildDirectory() / "libTNOffer.so").string());
  taoke::devhost::PluginLibrary plugin;
  std::string error;
  if (!plugin.load((run.path() / "libtaoke.so").string(), error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 0;
  }
  plugin.function<int(*)(int, int)>("Initialize")(1, 0);
  plugin.function<int(*)()>("_menuA")();
  plugin.function<int(*)(const char*)>("uiClick")(taoke::utf8ToGbk("按钮_载入").c_str());
  using GroupMessage = int (*)(std::int64_t, int, int, int, std::int64_t, std::int64_t, const char*, const char*, const char*, int);
  const auto groupMessage = plugin.function<GroupMessage>("_eventGroupMsg");
  const std::string text = taoke::utf8ToGbk("大家早上好，今天的活动从十点开始 [LQ:face,id=14]");
  std::vector<double> times;
  for (int i = 0; i < calls; ++i) {
    const auto start = Clock::now();
    groupMessage(10001, 1, 0, 0, kUnwatched, 555, "", text.c_str(), "", 0);
    times.push_back(micros(Clock::now() - start));
  }
  plugin.function<int(*)()>("uiClose")();
  return median(times);
}

struct Rig {
  RunDirectory run;
  taoke::standin::OnebotStandin onebot{taoke::standin::StandinOptions{}};
  std::unique_ptr<HostProcess> host;
  int markers = 0;

  Rig() {
    run.writeConfig(config());
    run.writeState({{"checkBoxes", {{"选择框_自动同意入群", true}}}});
    host = std::make_unique<HostProcess>(run, std::vector<std::string>{"--console", "off", "--send-interval", "0",
                                                                       "--onebot", onebot.url()});
    onebot.waitConnected(10s);
    onebot.waitForActions("get_login_info", 1, 10s);
  }

  nlohmann::json markerEvent() {
    return {{"post_type", "request"}, {"request_type", "group"}, {"sub_type", "add"}, {"group_id", 3001},
            {"user_id", 1}, {"flag", "m" + std::to_string(markers)}};
  }
  nlohmann::json groupEvent() {
    return {{"post_type", "message"}, {"message_type", "group"}, {"sub_type", "normal"}, {"group_id", kUnwatched},
            {"user_id", 555}, {"message", kText}, {"raw_message", kText}, {"font", 0}, {"sender", {{"user_id", 555}}}};
  }

  // Pushes the marker (after `before`, written back to back with it) and waits for its answer.
  void marker(std::vector<nlohmann::json> before = {}) {
    before.push_back(markerEvent());
    onebot.pushAll(std::move(before));
    onebot.waitForActions("set_group_add_request", static_cast<std::size_t>(++markers), 60s);
  }

  void event() { onebot.pushGroupMessage(kUnwatched, 555, kText); }
};

}  // namespace

int main() {
  Rig rig;
  const double direct = directMedianMicros(rig.run, 20000);

  std::vector<double> markerAlone, eventAndMarker;
  for (int round = 0; round < 300; ++round) {
    auto start = Clock::now();
    rig.marker();
    markerAlone.push_back(micros(Clock::now() - start));
    start = Clock::now();
    rig.marker({rig.groupEvent()});
    eventAndMarker.push_back(micros(Clock::now() - start));
  }
  const double throughHost = median(eventAndMarker) - median(markerAlone);

  const int burst = 20000;
  const double cpuBefore = rig.host->cpuSeconds();
  const auto burstStart = Clock::now();
  for (int i = 0; i < burst; ++i) rig.event();
  rig.marker();
  const double rate = burst / std::chrono::duration<double>(Clock::now() - burstStart).count();
  const double cpuPerEvent = (rig.host->cpuSeconds() - cpuBefore) * 1e6 / burst;

  for (int i = 0; i < 10000; ++i) rig.event();
  rig.marker();
  const long after10k = rig.host->residentKiB();
  for (int i = 0; i < 90000; ++i) {
    rig.event();
    if (i % 10000 == 9999) rig.marker();  // lets the plug-in keep up, as a steady stream does
  }
  rig.marker();
  const long after100k = rig.host->residentKiB();
  const bool dropped = rig.host->output().find("dropped an event") != std::string::npos;
  rig.host->stop();

  std::printf("%-58s %10.1f us\n", "export called directly, median", direct);
  std::printf("%-58s %10.1f us\n", "event through the host (parse, convert, hand over, call)", throughHost);
  std::printf("%-58s %10.1f us   (goal: at most 200)\n", "host adds per event, median", throughHost - direct);
  std::printf("%-58s %10.0f /s   (goal: at least 2,000)\n", "sustained events through the host", rate);
  std::printf("%-58s %10.1f us\n", "host's processor time per event in that burst, all threads", cpuPerEvent);
  std::printf("%-58s %7ld KiB after 10,000, %ld KiB after 100,000: ratio %.3f (flat: 1)\n", "host's resident memory", after10k,
              after100k, static_cast<double>(after100k) / static_cast<double>(after10k));
  std::printf("%-58s %s\n", "events dropped because the plug-in was behind", dropped ? "yes" : "none");
  return 0;
}
