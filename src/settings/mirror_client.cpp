#include "settings/mirror_client.h"

#include "settings/tcp_client.h"
#include "settings/window_toolkit.h"
#include "settings/working_settings.h"
#include "web/connect_to.h"

namespace taoke {

namespace {

// 客户1 belongs to the settings window; it is only connected while the window exists.
TcpClient& mirrorClient() {
  static TcpClient client;
  return client;
}

}  // namespace

bool connectMirrorClient() {
  if (!windowExists()) return false;
  // TAOKE_CONNECT_TO moves this connection as it moves the web requests.
  const ConnectDestination peer = connectDestination(connectToRulesFromEnvironment(), kMirrorPeerAddress, kMirrorPeerPort);
  return mirrorClient().connect(peer.host, static_cast<std::uint16_t>(peer.port));
}

void closeMirrorClient() { mirrorClient().close(); }

void mirrorSend(std::string_view text) {
  if (windowExists()) mirrorClient().send(text);
}

}  // namespace taoke
