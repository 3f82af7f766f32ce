#pragma once

#include "Db.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vl::server {

// Connections opened on demand and reused, so a request rarely pays for a connect.
class ConnectionPool {
public:
    explicit ConnectionPool(std::function<std::unique_ptr<Db>()> open);

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Db> db);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Db& operator*() const { return *m_db; }
        Db* operator->() const { return m_db.get(); }

    private:
        ConnectionPool& m_pool;
        std::unique_ptr<Db> m_db;
    };

    Lease acquire();

private:
    std::function<std::unique_ptr<Db>()> m_open;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Db>> m_idle;
};

} // namespace vl::server
