#include "ScriptedServer.h"

#include <algorithm>
#include <cctype>
#include <httplib.h>
#include <stdexcept>

namespace vltest {

static const std::string kBasePath = "/api/v1/user";

std::string Recorded::header(const std::string& lowerName) const {
    auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
}

ScriptedServer::ScriptedServer() {
    listen(0);
}

void ScriptedServer::listen(int port) {
    m_server = std::make_unique<httplib::Server>();
    m_server->set_tcp_nodelay(true);
    // One request per connection, so stopping never waits for idle clients.
    m_server->set_keep_alive_max_count(1);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        Recorded r;
        r.method = req.method;
        r.path = req.path;
        for (const auto& [k, v] : req.headers) {
            std::string lower = k;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            r.headers.emplace(lower, v);
        }
        r.body = req.body;
        std::string path = req.path;
        if (path.rfind(kBasePath, 0) == 0) path = path.substr(kBasePath.size());
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(r);
        }
        const Reply reply = next(path);
        if (reply.delay.count() > 0) std::this_thread::sleep_for(reply.delay);
        res.status = reply.status;
        res.set_content(reply.body, "application/json");
    };
    m_server->Get(".*", handler);
    m_server->Post(".*", handler);
    if (port == 0)
        m_port = m_server->bind_to_any_port("127.0.0.1");
    else if (!m_server->bind_to_port("127.0.0.1", port))
        throw std::runtime_error("the scripted server's port is taken");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() is ignored until the accept loop runs.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ScriptedServer::~ScriptedServer() {
    stop();
}

void ScriptedServer::stop() {
    if (!m_server) return;
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
    m_server.reset();
}

void ScriptedServer::start() {
    if (!m_server) listen(m_port);
}

QString ScriptedServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QString::fromStdString(kBasePath));
}

void ScriptedServer::on(const std::string& path, Reply reply) {
    std::lock_guard lock(m_mutex);
    m_script[path].push_back(std::move(reply));
}

void ScriptedServer::always(const std::string& path, Reply reply) {
    std::lock_guard lock(m_mutex);
    m_script[path] = {std::move(reply)};
}

Reply ScriptedServer::next(const std::string& path) {
    std::lock_guard lock(m_mutex);
    auto it = m_script.find(path);
    if (it == m_script.end() || it->second.empty()) return Reply{404, R"({"message":"not scripted"})"};
    Reply r = it->second.front();
    if (it->second.size() > 1) it->second.pop_front();
    return r;
}

std::vector<Recorded> ScriptedServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<Recorded> ScriptedServer::requestsTo(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    std::vector<Recorded> out;
    for (const auto& r : m_requests)
        if (r.path == kBasePath + path) out.push_back(r);
    return out;
}

void ScriptedServer::clearRequests() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

} // namespace vltest
