#pragma once

#include "Db.h"

#include <string>

struct sqlite3;

namespace vl::server {

struct SqliteOptions {
    // synchronous=FULL: a commit is flushed to disk before it returns. NORMAL only flushes at
    // checkpoints, so a power cut can lose the newest commits (a process crash cannot).
    bool fullSync = true;
    // A connection that only reads (query_only); it still shares the WAL with the writer.
    bool readOnly = false;
};

// A connection to one SQLite file in WAL mode.
class SqliteDb : public Db {
public:
    explicit SqliteDb(const std::string& path, SqliteOptions options = {});
    ~SqliteDb() override;

    void exec(std::string_view sql) override;
    int changes() const override;
    bool autocommit() const override;
    void beginRead() override { exec("BEGIN"); }

protected:
    std::unique_ptr<Cursor> newCursor(std::string_view sql) override;

private:
    sqlite3* m_db = nullptr;
};

} // namespace vl::server
