#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace vltest {

// One request as the server received it.
struct Recorded {
    std::string method;
    std::string path;
    std::multimap<std::string, std::string> headers; // names lower-cased
    std::string body;

    bool hasHeader(const std::string& lowerName) const { return headers.count(lowerName) > 0; }
    std::string header(const std::string& lowerName) const;
};

struct Reply {
    int status = 200;
    std::string body;
    std::chrono::milliseconds delay{0};
};

// A real HTTP server on 127.0.0.1 that answers from a per-test script and
// records every request byte for byte.
class ScriptedServer {
public:
    ScriptedServer();
    ~ScriptedServer();

    int port() const { return m_port; }
    QString baseUrl() const; // http://127.0.0.1:PORT/api/v1/user

    // Answers queued per path (without the base path); the last one repeats.
    void on(const std::string& path, Reply reply);
    void onJson(const std::string& path, const std::string& json, int status = 200) {
        on(path, Reply{status, json});
    }
    // Drops what was queued for the path; from now on it answers `reply`.
    void always(const std::string& path, Reply reply);

    // Stops listening (connections are refused), and listens again on the
    // same port, with the same script and records.
    void stop();
    void start();

    std::vector<Recorded> requests() const;
    std::vector<Recorded> requestsTo(const std::string& path) const;
    size_t count(const std::string& path) const { return requestsTo(path).size(); }
    void clearRequests();

private:
    void listen(int port);
    Reply next(const std::string& path);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::map<std::string, std::deque<Reply>> m_script;
    std::vector<Recorded> m_requests;
};

} // namespace vltest
