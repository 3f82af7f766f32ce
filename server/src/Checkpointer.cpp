#include "Checkpointer.h"

#include <sqlite3.h>

namespace vl::server {
namespace {

// The size at which SQLite would checkpoint by itself (pages of the log).
constexpr int kPages = 1000;

} // namespace

Checkpointer::Checkpointer(Db& writer, const std::string& path, DbOptions options)
    : m_writer(writer)
    , m_db(path, options)
    , m_nextAt(kPages) {
    m_writer.exec("PRAGMA wal_autocheckpoint=0");
    sqlite3_wal_hook(m_writer.handle(), &Checkpointer::onCommit, this);
    m_thread = std::thread([this] { loop(); });
}

Checkpointer::~Checkpointer() {
    sqlite3_wal_hook(m_writer.handle(), nullptr, nullptr);
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

int Checkpointer::onCommit(void* self, sqlite3*, const char*, int pages) {
    auto* c = static_cast<Checkpointer*>(self);
    // A log that starts again from its beginning was copied whole.
    if (pages < c->m_nextAt - kPages) c->m_nextAt = kPages;
    if (pages >= c->m_nextAt) {
        c->m_nextAt = pages + kPages;
        {
            std::lock_guard lock(c->m_mutex);
            c->m_due = true;
        }
        c->m_wake.notify_one();
    }
    return SQLITE_OK;
}

void Checkpointer::loop() {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_due || m_stopping; });
        if (m_stopping) return;
        m_due = false;
        lock.unlock();
        // Passive: copies what no reader still needs and never blocks the writer. Whatever it
        // leaves is copied on a later round; the log itself keeps every commit safe meanwhile.
        sqlite3_wal_checkpoint_v2(m_db.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
}

} // namespace vl::server
