#pragma once

#include <cstddef>
#include <cstdint>

// Bare TCP sockets on 127.0.0.1 on both platforms, for the test servers that
// misbehave below HTTP. The system's headers stay in Sockets.cpp.
namespace vltest::sockets {

#ifdef _WIN32
using Socket = std::uintptr_t; // SOCKET
#else
using Socket = int;
#endif
inline constexpr Socket kNone = Socket(-1);

// Listening on 127.0.0.1 at a port the system picks; kNone on failure.
Socket listenLoopback(int& port);
// The next connection, without Nagle's delay and non-blocking; kNone once
// the listener is shut. A server thread never sits in a send or recv it
// cannot be woken from: under wine, shutting a socket down does not wake a
// blocked send.
Socket accept(Socket listening);
inline constexpr long kWouldBlock = -2;
// Bytes moved, kWouldBlock, or <= 0 when the peer is gone. A send never
// raises SIGPIPE.
long send(Socket s, const char* data, size_t size);
long recv(Socket s, char* data, size_t size);
// Waits up to ms for room to send (write) or for bytes or a hang-up to read.
void wait(Socket s, bool write, int ms);
void shutdown(Socket s);
void close(Socket s);

} // namespace vltest::sockets
