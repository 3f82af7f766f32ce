#pragma once

#include "Db.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vl::server {

// Read-only connections, opened on demand and reused, so reads never wait for the writer.
class ReaderPool {
public:
    ReaderPool(std::string path, DbOptions options);

    class Lease {
    public:
        Lease(ReaderPool& pool, std::unique_ptr<Db> db);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Db& operator*() const { return *m_db; }
        Db* operator->() const { return m_db.get(); }

    private:
        ReaderPool& m_pool;
        std::unique_ptr<Db> m_db;
    };

    Lease acquire();

private:
    std::string m_path;
    DbOptions m_options;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Db>> m_idle;
};

} // namespace vl::server
