// Kept-alive connections as thousands of counters hold them at the close of a draw: idle ones
// wait without a thread each, come back when their next request arrives, and are closed when
// idle too long or when the server stops.
#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <vl_server/Server.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

int threadsOfThisProcess() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    return -1;
}

int openFiles() {
    return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

class Socket {
public:
    explicit Socket(int port)
        : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~Socket() { ::close(m_fd); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool connected() const { return m_connected; }

    bool send(const std::string& data) {
        return ::send(m_fd, data.data(), data.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(data.size());
    }

    // The status of each of count whole answers, in order; 0 for one that did not come.
    std::vector<int> answers(int count, std::chrono::milliseconds wait = 5s) {
        std::vector<int> statuses;
        while (static_cast<int>(statuses.size()) < count) {
            const auto end = m_in.find("\r\n\r\n");
            if (end != std::string::npos) {
                const auto lengthAt = m_in.find("Content-Length: ");
                const size_t length = lengthAt != std::string::npos && lengthAt < end
                                          ? std::stoul(m_in.substr(lengthAt + 16))
                                          : 0;
                if (m_in.size() >= end + 4 + length) {
                    statuses.push_back(std::stoi(m_in.substr(9, 3)));
                    m_in.erase(0, end + 4 + length);
                    continue;
                }
            }
            if (!readSome(wait)) break;
        }
        statuses.resize(static_cast<size_t>(count), 0);
        return statuses;
    }

    // Whether the server closed the connection within wait, with nothing more said.
    bool closedWithin(std::chrono::milliseconds wait) {
        const auto until = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{m_fd, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (::poll(&p, 1, static_cast<int>(std::max<long>(1, left.count()))) <= 0) continue;
            char c;
            return ::recv(m_fd, &c, 1, 0) <= 0;
        }
        return false;
    }

private:
    bool readSome(std::chrono::milliseconds wait) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        m_in.append(buffer, static_cast<size_t>(n));
        return true;
    }

    int m_fd;
    bool m_connected = false;
    std::string m_in;
};

const std::string kAsk = "GET /api/v1/user/nowhere HTTP/1.1\r\nHost: counter\r\n\r\n";
const std::string kBrokenLogin = "POST /api/v1/user/agent/login HTTP/1.1\r\nHost: counter\r\n"
                                 "Content-Type: application/json\r\nContent-Length: 3\r\n\r\n{x}";

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("vl-connections-" + std::to_string(std::random_device{}()));
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        m_server.reset();
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    int start(int keepAliveSeconds) {
        vl::server::ServerOptions o;
        o.dbPath = (m_dir / "server.db").string();
        o.port = 0;
        o.fastHashing = true;
        o.keepAliveSeconds = keepAliveSeconds;
        m_server = std::make_unique<vl::server::Server>(o);
        return m_server->start();
    }

    fs::path m_dir;
    std::unique_ptr<vl::server::Server> m_server;
};

TEST_F(ConnectionTest, IdleConnectionsHoldNoThreadAndAnswerAgain) {
    const int port = start(30);
    const int threadsBefore = threadsOfThisProcess();
    constexpr int kCounters = 400;
    std::vector<std::unique_ptr<Socket>> counters;
    // One after the other, as counters come in through the morning.
    for (int i = 0; i < kCounters; ++i) {
        counters.push_back(std::make_unique<Socket>(port));
        ASSERT_TRUE(counters.back()->connected());
        ASSERT_TRUE(counters.back()->send(kAsk));
        ASSERT_EQ(counters.back()->answers(1), std::vector<int>{404});
    }

    // All of them quiet now, and still open: only a few threads were ever needed at once.
    std::this_thread::sleep_for(300ms);
    EXPECT_LT(threadsOfThisProcess() - threadsBefore, kCounters / 2) << "an idle connection kept a thread";

    for (auto& c : counters)
        ASSERT_TRUE(c->send(kAsk));
    int answered = 0;
    for (auto& c : counters)
        answered += c->answers(1) == std::vector<int>{404};
    EXPECT_EQ(answered, kCounters);
}

TEST_F(ConnectionTest, RequestsSentTogetherAreAnsweredInOrder) {
    const int port = start(30);
    Socket counter(port);
    ASSERT_TRUE(counter.send(kAsk + kBrokenLogin + kAsk));
    EXPECT_EQ(counter.answers(3), (std::vector<int>{404, 400, 404}));
    // A request that arrives in pieces, with a pause the server spends parked in between.
    ASSERT_TRUE(counter.send(kBrokenLogin.substr(0, 20)));
    std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(counter.send(kBrokenLogin.substr(20)));
    EXPECT_EQ(counter.answers(1), std::vector<int>{400});
}

TEST_F(ConnectionTest, ConnectionsCloseWhenIdleTooLongOrAskedTo) {
    struct Case {
        int keepAlive;
        std::string request;
        std::chrono::milliseconds openAtLeast;
        std::chrono::milliseconds closedWithin;
    };
    const Case cases[] = {
        {1, kAsk, 500ms, 2500ms},
        {0, kAsk, 0ms, 1000ms},
        {30, "GET /x HTTP/1.1\r\nHost: counter\r\nConnection: close\r\n\r\n", 0ms, 1000ms},
        {30, "GET /x HTTP/1.0\r\n\r\n", 0ms, 1000ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("keep-alive " + std::to_string(c.keepAlive) + ": " + c.request.substr(0, 40));
        const int port = start(c.keepAlive);
        Socket counter(port);
        ASSERT_TRUE(counter.send(c.request));
        EXPECT_EQ(counter.answers(1), std::vector<int>{404});
        if (c.openAtLeast > 0ms) {
            EXPECT_FALSE(counter.closedWithin(c.openAtLeast));
        }
        EXPECT_TRUE(counter.closedWithin(c.closedWithin));
        m_server.reset();
    }
}

TEST_F(ConnectionTest, ConnectionsTheCountersDropAreClosed) {
    const int port = start(60);
    const int filesBefore = openFiles();
    for (int round = 0; round < 2; ++round) {
        std::vector<std::unique_ptr<Socket>> counters;
        for (int i = 0; i < 50; ++i) {
            counters.push_back(std::make_unique<Socket>(port));
            ASSERT_TRUE(counters.back()->send(kAsk));
            ASSERT_EQ(counters.back()->answers(1), std::vector<int>{404});
        }
        // The first round hangs up while parked, the second while the server still lingers.
        if (round == 0) std::this_thread::sleep_for(100ms);
        counters.clear();
        const auto until = std::chrono::steady_clock::now() + 5s;
        while (openFiles() > filesBefore + 2 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(20ms);
        EXPECT_LE(openFiles(), filesBefore + 2) << "round " << round;
    }
}

TEST_F(ConnectionTest, StopClosesParkedConnectionsAtOnce) {
    const int port = start(60);
    std::vector<std::unique_ptr<Socket>> counters;
    for (int i = 0; i < 50; ++i) {
        counters.push_back(std::make_unique<Socket>(port));
        ASSERT_TRUE(counters.back()->send(kAsk));
        ASSERT_EQ(counters.back()->answers(1), std::vector<int>{404});
    }
    std::this_thread::sleep_for(100ms);
    const auto before = std::chrono::steady_clock::now();
    m_server->stop();
    // Well inside the keep-alive: nothing waits for the idle connections to time out.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);
    for (auto& c : counters)
        EXPECT_TRUE(c->closedWithin(1s));
}

} // namespace
