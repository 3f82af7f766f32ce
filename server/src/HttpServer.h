#pragma once

#include "WorkerPool.h"

#include <cstddef>
#include <httplib.h>
#include <memory>

namespace vl::server {

class HttpConnection;

// The HTTP server, with every idle kept-alive connection parked in one poller. The library
// would keep a thread on each open connection, waking it about 90 times a second to look for
// the next request; at the close of a draw thousands of counters stay connected, and those
// wake-ups alone took more CPU than their bets. Here only a request being read, handled or
// answered holds a thread.
class HttpServer : public httplib::Server {
public:
    explicit HttpServer(std::size_t maxThreads);
    ~HttpServer() override;

    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Before listening. idleSeconds 0 closes a connection that stays quiet for about 10 ms.
    void setKeepAlive(int idleSeconds, std::size_t maxRequests);

    // After stop(): lets the requests in flight finish and closes every connection.
    void closeConnections();

#ifdef __linux__
private:
    class Parking;

    bool process_and_close_socket(socket_t sock) override;
    void serve(std::shared_ptr<HttpConnection> connection);

    WorkerPool m_pool;
    std::unique_ptr<Parking> m_parking;
    std::size_t m_maxRequests = 100;
    // false: a quiet connection is closed after about 10 ms instead of parked.
    bool m_park = false;
#endif
};

} // namespace vl::server
