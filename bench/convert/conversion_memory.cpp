// Peak memory of one oversized answer on a message's road: the Taobao token converter gets a
// 100 MB answer from the affiliate service (a loopback server that TAOKE_CONNECT_TO puts in its
// place) and the program prints how far the process's peak resident size rose, beside the body
// cap. Run from the build directory: bench/conversion_memory
#include <cstdio>
#include <string>

#include "convert/taobao_tokens.h"
#include "http/loopback_server.h"
#include "settings/settings_window.h"
#include "settings/working_settings.h"
#include "support/oversized_answer.h"
#include "web/transport.h"

namespace {

using taoke::testing::LoopbackServer;

using taoke::bench::kOversizedAnswerBytes;
using taoke::bench::peakMiB;

}  // namespace

int main() {
  LoopbackServer service(LoopbackServer::Scheme::Https);
  service.setFallback(taoke::bench::oversizedAnswer());
  taoke::testing::ScopedConnectTo connectTo(service.connectToEntry("api.zhetaoke.com", 10001));
  taoke::openSettingsWindow();
  taoke::writeText(taoke::controls::kAppKeyEdit, "k");
  std::string message = "买￥AbCdEfGhIjK￥";
  taoke::ConversionOutcomes outcomes;
  const double before = peakMiB();
  taoke::convertTaobaoTokens(message, outcomes);
  const double rise = peakMiB() - before;
  const double capMiB = static_cast<double>(taoke::maxBodyBytes) / (1024.0 * 1024.0);
  std::printf("token conversion of a %zu-byte answer: peak rose %.1f MiB = %.2f x the %.0f MiB cap\n",
              kOversizedAnswerBytes, rise, rise / capMiB, capMiB);
  taoke::closeSettingsWindow();
  return 0;
}
