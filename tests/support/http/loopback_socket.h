// The socket calls under the loopback server: TCP on 127.0.0.1. One implementation per platform.
#pragma once

#include <cstdint>

namespace taoke::testing {

using SocketId = std::intptr_t;
inline constexpr SocketId noSocket = -1;

// A socket listening on 127.0.0.1 at a port the system chooses, written to `port`; throws
// std::runtime_error when there is none.
SocketId listenOnLoopback(int& port);

// A connection to 127.0.0.1:`port`; noSocket when it is refused.
SocketId connectToLoopback(int port);

// Whether the socket has bytes to read (or a connection to accept) within `timeoutMs`.
bool waitReadable(SocketId socket, int timeoutMs);

// The next connection of a listening socket; noSocket on failure.
SocketId acceptOn(SocketId listener);

// Bytes sent or received: 0 at the end of the stream, below 0 on failure. Sending to a peer that
// has gone never raises a signal.
long sendSome(SocketId socket, const char* data, int size);
long receiveSome(SocketId socket, char* buffer, int size);

// Ends the connection with a TCP reset, and closes the socket.
void resetSocket(SocketId socket);

// Ends the sending direction (the peer reads the end of the stream), then closes the socket.
void finishSocket(SocketId socket);

void closeSocket(SocketId socket);

}  // namespace taoke::testing
