#include "HttpServer.h"

#ifdef __linux__

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace vl::server {
namespace {

using SteadyClock = std::chrono::steady_clock;

// How long a thread that has answered waits for the same connection's next request before
// parking it: a terminal that sends its next call straight away keeps its thread.
constexpr auto kLinger = std::chrono::milliseconds(5);
// Without keep-alive, how long a quiet connection is given before it is closed.
constexpr auto kQuietClose = std::chrono::milliseconds(10);
// How often parked connections are looked over for ones idle too long.
constexpr int kSweepMs = 200;

bool waitFor(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int n = ::poll(&p, 1, timeoutMs);
        if (n >= 0) return n > 0;
        if (errno != EINTR) return false;
    }
}

int millis(time_t sec, time_t usec) {
    return static_cast<int>(sec * 1000 + usec / 1000);
}

void addressOf(int fd, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int r = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                       : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    if (r != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* a = reinterpret_cast<const sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
        port = ntohs(a->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
        port = ntohs(a->sin6_port);
    }
    ip = text;
}

} // namespace

// One client's socket and the bytes read past the request being handled (a pipelined next one).
// Whoever holds the last reference closes the socket: a worker, the parking, or a queued job
// that a stopping pool drops.
class HttpConnection {
public:
    explicit HttpConnection(int s)
        : fd(s) {}
    ~HttpConnection() {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    bool buffered() const { return m_next < m_buffer.size(); }

    enum class Fill { Data, Quiet, Ended };

    // Reads what has arrived, waiting up to waitMs for the first byte. The read is tried before
    // any wait: a request usually arrives whole before its connection is looked at.
    Fill fill(int waitMs) {
        if (buffered()) return Fill::Data;
        m_buffer.resize(kChunk);
        m_next = 0;
        ssize_t n = receive(MSG_DONTWAIT);
        bool quiet = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        if (quiet && waitFor(fd, POLLIN, waitMs)) {
            n = receive(MSG_DONTWAIT);
            quiet = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
        m_buffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return n > 0 ? Fill::Data : quiet ? Fill::Quiet : Fill::Ended;
    }

    std::size_t take(char* to, std::size_t size) {
        const std::size_t n = std::min(size, m_buffer.size() - m_next);
        std::memcpy(to, m_buffer.data() + m_next, n);
        m_next += n;
        return n;
    }

    // A parked connection keeps no buffer.
    void release() {
        std::vector<char>().swap(m_buffer);
        m_next = 0;
    }

    ssize_t send(const char* data, std::size_t size, int waitMs) {
        for (;;) {
            const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n >= 0 || errno == EINTR) {
                if (n >= 0) return n;
                continue;
            }
            if ((errno != EAGAIN && errno != EWOULDBLOCK) || !waitFor(fd, POLLOUT, waitMs)) return -1;
        }
    }

    // The library asks for both ends on every request; they never change.
    void address(bool peer, std::string& ip, int& port) {
        auto& [known, text, number] = peer ? m_peer : m_local;
        if (!known) {
            addressOf(fd, peer, text, number);
            known = true;
        }
        ip = text;
        port = number;
    }

    const int fd;
    std::size_t served = 0;
    SteadyClock::time_point parkedAt;

private:
    static constexpr std::size_t kChunk = 16 * 1024;

    ssize_t receive(int flags) {
        ssize_t n;
        do {
            n = ::recv(fd, m_buffer.data(), m_buffer.size(), flags);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    std::vector<char> m_buffer;
    std::size_t m_next = 0;
    std::tuple<bool, std::string, int> m_peer{false, {}, 0};
    std::tuple<bool, std::string, int> m_local{false, {}, 0};
};

namespace {

// The connection as the library reads and writes a request on it, with its timeouts.
class ConnectionStream : public httplib::Stream {
public:
    ConnectionStream(HttpConnection& c, int readMs, int writeMs)
        : m_c(c)
        , m_readMs(readMs)
        , m_writeMs(writeMs) {}

    bool is_readable() const override { return m_c.buffered() || waitFor(m_c.fd, POLLIN, m_readMs); }
    bool is_writable() const override { return waitFor(m_c.fd, POLLOUT, m_writeMs); }

    ssize_t read(char* ptr, size_t size) override {
        switch (m_c.fill(m_readMs)) {
        case HttpConnection::Fill::Data:
            return static_cast<ssize_t>(m_c.take(ptr, size));
        case HttpConnection::Fill::Ended:
            return 0;
        case HttpConnection::Fill::Quiet:
            break;
        }
        return -1;
    }

    ssize_t write(const char* ptr, size_t size) override { return m_c.send(ptr, size, m_writeMs); }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { m_c.address(true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { m_c.address(false, ip, port); }
    socket_t socket() const override { return m_c.fd; }

private:
    HttpConnection& m_c;
    const int m_readMs;
    const int m_writeMs;
};

// Hands the library's accepted sockets to the server's own pool, which outlives the listening
// loop that owns this front.
class PoolFront : public httplib::TaskQueue {
public:
    explicit PoolFront(WorkerPool& pool)
        : m_pool(pool) {}
    void enqueue(std::function<void()> job) override { m_pool.enqueue(std::move(job)); }
    void shutdown() override {}

private:
    WorkerPool& m_pool;
};

} // namespace

// Idle connections in one epoll set. A connection that becomes readable is handed back to a
// worker; one idle longer than the keep-alive, or whose peer hung up, is closed.
class HttpServer::Parking {
public:
    using Wake = std::function<void(std::shared_ptr<HttpConnection>)>;

    explicit Parking(Wake wake)
        : m_wake(std::move(wake))
        , m_epoll(::epoll_create1(EPOLL_CLOEXEC))
        , m_stopFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        if (m_epoll < 0 || m_stopFd < 0) throw std::runtime_error("cannot create the connection poller");
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.fd = m_stopFd;
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_stopFd, &e);
    }

    ~Parking() {
        stop();
        closeAll();
        ::close(m_stopFd);
        ::close(m_epoll);
    }

    void setIdle(std::chrono::seconds idle) { m_idle = idle; }

    void start() {
        if (!m_thread.joinable()) m_thread = std::thread([this] { loop(); });
    }

    void park(std::shared_ptr<HttpConnection> c) {
        std::lock_guard lock(m_mutex);
        if (m_stopping) return; // the last reference goes: closed
        c->parkedAt = SteadyClock::now();
        epoll_event e{};
        e.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
        e.data.fd = c->fd;
        if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, c->fd, &e) != 0) return;
        m_parked.emplace(c->fd, std::move(c));
    }

    void stop() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(m_stopFd, &one, sizeof one);
        if (m_thread.joinable()) m_thread.join();
    }

    void closeAll() {
        std::unordered_map<int, std::shared_ptr<HttpConnection>> parked;
        {
            std::lock_guard lock(m_mutex);
            parked.swap(m_parked);
            for (const auto& [fd, c] : parked)
                ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
        }
    }

private:
    void loop() {
        std::vector<epoll_event> events(256);
        auto lastSweep = SteadyClock::now();
        for (;;) {
            const int n = ::epoll_wait(m_epoll, events.data(), static_cast<int>(events.size()), kSweepMs);
            std::vector<std::shared_ptr<HttpConnection>> woken;
            {
                std::lock_guard lock(m_mutex);
                if (m_stopping) return;
                for (int i = 0; i < n; ++i) {
                    const auto it = m_parked.find(events[static_cast<size_t>(i)].data.fd);
                    if (it == m_parked.end()) continue; // the stop signal
                    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, it->first, nullptr);
                    woken.push_back(std::move(it->second));
                    m_parked.erase(it);
                }
                const auto now = SteadyClock::now();
                if (now - lastSweep >= std::chrono::milliseconds(kSweepMs)) {
                    lastSweep = now;
                    for (auto it = m_parked.begin(); it != m_parked.end();) {
                        if (now - it->second->parkedAt < m_idle) {
                            ++it;
                            continue;
                        }
                        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, it->first, nullptr);
                        it = m_parked.erase(it);
                    }
                }
            }
            // A hang-up is handed on too: the worker reads the end and closes.
            for (auto& c : woken)
                m_wake(std::move(c));
        }
    }

    const Wake m_wake;
    const int m_epoll;
    const int m_stopFd;
    std::chrono::seconds m_idle{1};
    std::mutex m_mutex;
    std::unordered_map<int, std::shared_ptr<HttpConnection>> m_parked;
    bool m_stopping = false;
    std::thread m_thread;
};

HttpServer::HttpServer(std::size_t maxThreads)
    : m_pool(maxThreads)
    , m_parking(std::make_unique<Parking>([this](std::shared_ptr<HttpConnection> c) {
        m_pool.enqueue([this, c = std::move(c)]() mutable { serve(std::move(c)); });
    })) {
    new_task_queue = [this] { return new PoolFront(m_pool); };
}

HttpServer::~HttpServer() {
    closeConnections();
}

void HttpServer::setKeepAlive(int idleSeconds, std::size_t maxRequests) {
    m_maxRequests = std::max<std::size_t>(1, maxRequests);
    m_park = idleSeconds > 0;
    if (m_park) {
        m_parking->setIdle(std::chrono::seconds(idleSeconds));
        m_parking->start();
    }
}

void HttpServer::closeConnections() {
    m_parking->stop();
    m_pool.shutdown();
    m_parking->closeAll();
}

bool HttpServer::process_and_close_socket(socket_t sock) {
    const int on = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    serve(std::make_shared<HttpConnection>(sock));
    return true;
}

void HttpServer::serve(std::shared_ptr<HttpConnection> c) {
    const int lingerMs = static_cast<int>((m_park ? kLinger : kQuietClose).count());
    for (;;) {
        const auto filled = c->fill(lingerMs);
        if (filled == HttpConnection::Fill::Ended) return;
        if (filled == HttpConnection::Fill::Quiet) {
            if (!m_park) return;
            c->release();
            m_parking->park(std::move(c));
            return;
        }
        ConnectionStream stream(*c, millis(read_timeout_sec_, read_timeout_usec_),
                                millis(write_timeout_sec_, write_timeout_usec_));
        const bool last = ++c->served >= m_maxRequests;
        bool closed = false;
        if (!process_request(stream, last, closed, {}) || closed) return;
    }
}

} // namespace vl::server

#else

namespace vl::server {

HttpServer::HttpServer(std::size_t maxThreads) {
    new_task_queue = [maxThreads] { return new WorkerPool(maxThreads); };
}

HttpServer::~HttpServer() = default;

void HttpServer::setKeepAlive(int idleSeconds, std::size_t maxRequests) {
    set_keep_alive_timeout(idleSeconds);
    set_keep_alive_max_count(maxRequests);
}

void HttpServer::closeConnections() {
}

} // namespace vl::server

#endif
