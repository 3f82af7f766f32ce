#include "ReaderPool.h"

namespace vl::server {

ReaderPool::ReaderPool(std::string path, DbOptions options)
    : m_path(std::move(path))
    , m_options(options) {
    m_options.readOnly = true;
}

ReaderPool::Lease::Lease(ReaderPool& pool, std::unique_ptr<Db> db)
    : m_pool(pool)
    , m_db(std::move(db)) {
}

ReaderPool::Lease::~Lease() {
    std::lock_guard lock(m_pool.m_mutex);
    m_pool.m_idle.push_back(std::move(m_db));
}

ReaderPool::Lease ReaderPool::acquire() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_idle.empty()) {
            auto db = std::move(m_idle.back());
            m_idle.pop_back();
            return Lease(*this, std::move(db));
        }
    }
    return Lease(*this, std::make_unique<Db>(m_path, m_options));
}

} // namespace vl::server
