// Reconnection of the mirror client: with 选择框_镜像自动重连 on, a connection that the operator
// opened and that has broken since (the peer restarted) is opened again before the next send, at
// most once every 5 s, so the messages after the break reach the peer.
#pragma once

namespace taoke {

class TcpClient;

// The connect button's outcome: a connection that the operator opened may be reopened; a failed
// connect or a closed window ends that.
void armMirrorReconnect(bool armed);

// Before a send: drops a connection whose peer has closed, and with the switch on opens it again
// through `connect` when it is armed and the last attempt was 5 s ago or more.
void reconnectMirrorIfBroken(TcpClient& client, bool (*connect)());

}  // namespace taoke
