#pragma once

#include "Db.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace vl::server {

// Copies the write-ahead log back into the database file on a thread and connection of its own,
// so the disk flushes that takes never hold up a commit. It replaces the writing connection's own
// automatic checkpoints, which run inside a commit.
class Checkpointer {
public:
    Checkpointer(Db& writer, const std::string& path, DbOptions options);
    ~Checkpointer();
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

private:
    static int onCommit(void* self, sqlite3* db, const char* name, int pages);
    void loop();

    Db& m_writer;
    Db m_db;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_due = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace vl::server
