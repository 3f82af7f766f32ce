#include "Sockets.h"

#include <algorithm>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace vltest::sockets {

namespace {
#ifdef _WIN32
static_assert(sizeof(Socket) == sizeof(SOCKET));
using Length = int;
constexpr int kShutBoth = SD_BOTH;
constexpr int kSendFlags = 0;
// Winsock is started once per process, before the first socket.
bool started() {
    static const bool ok = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return ok;
}
#else
using Length = socklen_t;
constexpr int kShutBoth = SHUT_RDWR;
constexpr int kSendFlags = MSG_NOSIGNAL;
bool started() {
    return true;
}
#endif

void setFlag(Socket s, int level, int name) {
    int one = 1;
    ::setsockopt(s, level, name, reinterpret_cast<const char*>(&one), sizeof one);
}

// One call moves at most this much: Winsock counts in int.
constexpr size_t kChunk = size_t(1) << 20;

void setNonBlocking(Socket s) {
#ifdef _WIN32
    u_long on = 1;
    ::ioctlsocket(s, FIONBIO, &on);
#else
    ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) | O_NONBLOCK);
#endif
}

long moved(long n) {
#ifdef _WIN32
    if (n < 0 && ::WSAGetLastError() == WSAEWOULDBLOCK) return kWouldBlock;
#else
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return kWouldBlock;
#endif
    return n;
}
} // namespace

Socket listenLoopback(int& port) {
    if (!started()) return kNone;
    const Socket s = Socket(::socket(AF_INET, SOCK_STREAM, 0));
    if (s == kNone) return kNone;
    setFlag(s, SOL_SOCKET, SO_REUSEADDR);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    Length len = sizeof addr;
    if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(s, 64) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(s);
        return kNone;
    }
    port = ntohs(addr.sin_port);
    return s;
}

Socket accept(Socket listening) {
    const Socket s = Socket(::accept(listening, nullptr, nullptr));
    if (s != kNone) {
        setFlag(s, IPPROTO_TCP, TCP_NODELAY);
        setNonBlocking(s);
    }
    return s;
}

long send(Socket s, const char* data, size_t size) {
    return moved(long(::send(s, data, int(std::min(size, kChunk)), kSendFlags)));
}

long recv(Socket s, char* data, size_t size) {
    return moved(long(::recv(s, data, int(std::min(size, kChunk)), 0)));
}

void wait(Socket s, bool write, int ms) {
#ifdef _WIN32
    WSAPOLLFD p{s, short(write ? POLLWRNORM : POLLRDNORM), 0};
    ::WSAPoll(&p, 1, ms);
#else
    pollfd p{s, short(write ? POLLOUT : POLLIN), 0};
    ::poll(&p, 1, ms);
#endif
}

void shutdown(Socket s) {
    ::shutdown(s, kShutBoth);
}

void close(Socket s) {
#ifdef _WIN32
    ::closesocket(s);
#else
    ::close(s);
#endif
}

} // namespace vltest::sockets
