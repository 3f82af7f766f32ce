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
    // Writer thread only: the log's length that calls for the next round. A round that could not
    // copy everything (a reader still needs some) leaves the log long; asking again at every commit
    // would run the rounds back to back.
    int m_nextAt;
    std::thread m_thread;
};

} // namespace vl::server
