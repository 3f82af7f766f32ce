#include "Db.h"

namespace vl::server {

Stmt::Stmt(Cursor* cached, bool* inUse)
    : m_cursor(cached)
    , m_inUse(inUse) {
    *m_inUse = true;
}

Stmt::Stmt(std::unique_ptr<Cursor> owned)
    : m_cursor(owned.get())
    , m_owned(std::move(owned)) {
}

Stmt::~Stmt() {
    if (m_inUse) {
        try {
            m_cursor->reset();
        } catch (...) {
            // A cursor that cannot be reset is reset again before its next use.
        }
        *m_inUse = false;
    }
}

Stmt& Stmt::bind(int index, std::int64_t value) {
    m_cursor->bindInt(index, value);
    return *this;
}

Stmt& Stmt::bind(int index, double value) {
    m_cursor->bindReal(index, value);
    return *this;
}

Stmt& Stmt::bind(int index, std::string_view value) {
    m_cursor->bindText(index, value);
    return *this;
}

Stmt& Stmt::bindNull(int index) {
    m_cursor->bindNull(index);
    return *this;
}

void Stmt::run() {
    while (step()) {
    }
}

Stmt Db::prepare(std::string_view sql) {
    auto it = m_cache.find(std::string(sql));
    if (it == m_cache.end()) it = m_cache.emplace(std::string(sql), Cached{newCursor(sql), false}).first;
    if (it->second.inUse) return Stmt(newCursor(sql));
    return Stmt(it->second.cursor.get(), &it->second.inUse);
}

Transaction::Transaction(Db& db, std::string_view begin)
    : m_db(db) {
    m_db.exec(begin);
}

Transaction::~Transaction() {
    if (!m_done) {
        try {
            m_db.exec("ROLLBACK");
        } catch (...) {
            // A failed rollback leaves the engine to roll back on its own; nothing better to do here.
        }
    }
}

void Transaction::commit() {
    m_db.exec("COMMIT");
    m_done = true;
}

ReadTransaction::ReadTransaction(Db& db)
    : m_db(db) {
    m_db.beginRead();
}

ReadTransaction::~ReadTransaction() {
    try {
        m_db.exec("COMMIT");
    } catch (...) {
        // Nothing was written: ending the read any way keeps the connection usable.
        try {
            m_db.exec("ROLLBACK");
        } catch (...) {
        }
    }
}

} // namespace vl::server
