#include "settings/mirror_client.h"

#include "settings/mirror_reconnect.h"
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

// TAOKE_CONNECT_TO moves this connection as it moves the web requests.
bool connectToPeer() {
  const ConnectDestination peer = connectDestination(connectToRulesFromEnvironment(), kMirrorPeerAddress, kMirrorPeerPort);
  return mirrorClient().connect(peer.host, static_cast<std::uint16_t>(peer.port));
}

}  // namespace

bool connectMirrorClient() {
  if (!windowExists()) return false;
  const bool connected = connectToPeer();
  armMirrorReconnect(connected);
  return connected;
}

void closeMirrorClient() {
  armMirrorReconnect(false);
  mirrorClient().close();
}

void mirrorSend(std::string_view text) {
  if (!windowExists()) return;
  reconnectMirrorIfBroken(mirrorClient(), connectToPeer);
  mirrorClient().send(text);
}

}  // namespace taoke
