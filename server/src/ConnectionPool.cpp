#include "ConnectionPool.h"

namespace vl::server {

ConnectionPool::ConnectionPool(std::function<std::unique_ptr<Db>()> open)
    : m_open(std::move(open)) {
}

ConnectionPool::Lease::Lease(ConnectionPool& pool, std::unique_ptr<Db> db)
    : m_pool(pool)
    , m_db(std::move(db)) {
}

ConnectionPool::Lease::~Lease() {
    // A lost connection, or one left inside a transaction by an error, is not handed out again.
    if (!m_db->healthy() || !m_db->autocommit()) return;
    std::lock_guard lock(m_pool.m_mutex);
    m_pool.m_idle.push_back(std::move(m_db));
}

ConnectionPool::Lease ConnectionPool::acquire() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_idle.empty()) {
            auto db = std::move(m_idle.back());
            m_idle.pop_back();
            return Lease(*this, std::move(db));
        }
    }
    return Lease(*this, m_open());
}

} // namespace vl::server
