#include "settings/mirror_reconnect.h"

#include <cstdint>
#include <ctime>
#include <optional>

#include "settings/safeguard_settings.h"
#include "settings/tcp_client.h"
#include "settings/working_settings.h"

namespace taoke {

namespace {

constexpr std::int64_t kLeastPauseSeconds = 5;

bool reconnectArmed = false;
// Wall-clock seconds: a clock set back counts as the pause having passed.
std::optional<std::int64_t> lastAttempt;

}  // namespace

void armMirrorReconnect(bool armed) {
  reconnectArmed = armed;
  lastAttempt.reset();
}

void reconnectMirrorIfBroken(TcpClient& client, bool (*connect)()) {
  if (!reconnectArmed || !mirrorReconnectOn()) return;
  // An empty send writes nothing; it only lets go of a connection whose peer has closed.
  client.send({});
  if (client.connected()) return;
  const std::int64_t now = std::time(nullptr);
  if (lastAttempt && now >= *lastAttempt && now - *lastAttempt < kLeastPauseSeconds) return;
  lastAttempt = now;
  appendLog(connect() ? "镜像连接已恢复\r\n" : "镜像重连失败，5秒后再试\r\n");
}

}  // namespace taoke
