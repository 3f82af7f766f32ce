#include "vl_server/Server.h"

#include "HttpServer.h"
#include "Routes.h"
#include "SlotTime.h"
#include "Store.h"

#include <atomic>
#include <condition_variable>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace vl::server {

struct Server::Impl {
    explicit Impl(ServerOptions o)
        : options(std::move(o))
        , store(options)
        , http(static_cast<size_t>(std::max(2, options.workerThreads))) {}

    ServerOptions options;
    Store store;
    HttpServer http;
    std::thread listener;
    std::thread settler;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    bool started = false;
    int port = 0;

    void log(const std::string& line) const {
        if (options.log) options.log(line);
    }

    void settleLoop() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            wake.wait_for(lock, std::chrono::seconds(1));
            if (stopping) break;
            lock.unlock();
            try {
                store.settleDue();
            } catch (const std::exception& e) {
                log(std::string("settlement failed, retrying: ") + e.what());
            }
            lock.lock();
        }
    }
};

Server::Server(ServerOptions options)
    : m_impl(std::make_unique<Impl>(std::move(options))) {
}

Server::~Server() {
    stop();
}

int Server::start() {
    auto& d = *m_impl;
    if (d.started || d.stopping) throw std::logic_error("server already started");
    // Draws that ended while the server was down are settled before the first request.
    d.store.settleDue();

    d.http.set_tcp_nodelay(true);
    // A terminal keeps its connection for many calls; a new one per handful of calls costs more
    // than the call.
    d.http.setKeepAlive(std::max(0, d.options.keepAliveSeconds), 100);
    d.http.set_read_timeout(10);
    d.http.set_write_timeout(10);
    d.http.set_payload_max_length(1024 * 1024);
    registerRoutes(d.http, d.store, d.options.log);
    // The library listens with a backlog of 5: terminals that connect at the same moment beyond
    // that lose their first SYN and wait a second for the retry. The socket is caught here and
    // listened on again with the system's limit once bound.
    socket_t listening = INVALID_SOCKET;
    d.http.set_socket_options([&listening](socket_t sock) {
        httplib::default_socket_options(sock);
        listening = sock;
    });

    if (d.options.port == 0) {
        d.port = d.http.bind_to_any_port(d.options.bind);
    } else {
        d.port = d.http.bind_to_port(d.options.bind, d.options.port) ? d.options.port : -1;
    }
    if (d.port <= 0)
        throw std::runtime_error("cannot listen on " + d.options.bind + ":" + std::to_string(d.options.port));
    if (listening != INVALID_SOCKET) ::listen(listening, SOMAXCONN);

    auto ended = std::make_shared<std::atomic<bool>>(false);
    d.listener = std::thread([&d, ended] {
        d.http.listen_after_bind();
        *ended = true;
    });
    // stop() only reaches a server that is already running, so wait for the accept loop.
    while (!d.http.is_running() && !*ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (*ended) {
        d.listener.join();
        throw std::runtime_error("server stopped while starting");
    }
    d.settler = std::thread([&d] { d.settleLoop(); });
    d.started = true;
    return d.port;
}

void Server::stop() {
    auto& d = *m_impl;
    if (!d.started) return;
    d.http.stop();
    if (d.listener.joinable()) d.listener.join();
    d.http.closeConnections();
    {
        std::lock_guard lock(d.mutex);
        d.stopping = true;
    }
    d.wake.notify_all();
    if (d.settler.joinable()) d.settler.join();
    d.started = false;
}

int Server::port() const {
    return m_impl->port;
}

std::string Server::baseUrl() const {
    const auto& bind = m_impl->options.bind;
    const std::string host = bind == "0.0.0.0" || bind.empty() ? "127.0.0.1" : bind;
    return "http://" + host + ":" + std::to_string(m_impl->port) + "/api/v1/user";
}

SeedReport Server::seedDemo(const std::string& password, const std::string& pin, bool updateExisting) {
    return m_impl->store.seedDemo(password, pin, updateExisting);
}

void Server::createAgent(const std::string& userName, const std::string& password, const std::string& pin,
                         std::int64_t coinBalance, const std::string& parentUserName) {
    m_impl->store.createAgent(userName, password, pin, coinBalance, parentUserName);
}

std::optional<AgentBalances> Server::balances(const std::string& userName) const {
    return m_impl->store.balances(userName);
}

void Server::settleDueDraws() {
    m_impl->store.settleDue();
}

PlacementStats Server::placementStats() const {
    return m_impl->store.placementStats();
}

std::string Server::slotId(std::chrono::system_clock::time_point t, int betType) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
    return slots::slotId(slots::slotStart(seconds), betType);
}

} // namespace vl::server
