#pragma once

#include "Db.h"

#include <string>

struct pg_conn;

namespace vl::server {

// A connection to a PostgreSQL database through libpq. Statements are prepared on the server once
// per connection; values travel as parameters of the prepared statement.
class PgDb : public Db {
public:
    // conninfo: a postgresql:// URI or key=value list, as libpq takes it.
    explicit PgDb(const std::string& conninfo);
    ~PgDb() override;

    void exec(std::string_view sql) override;
    int changes() const override { return m_changes; }
    bool autocommit() const override;
    bool healthy() const override;
    void beginRead() override { exec("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY"); }
    std::string_view lockClause(RowLock lock) const override {
        return lock == RowLock::Update ? " FOR UPDATE" : " FOR SHARE";
    }
    void lockDrawMark(bool exclusive) override;

    // Set by the cursors after every statement.
    void setChanges(int n) { m_changes = n; }
    bool closing() const { return m_closing; }

protected:
    std::unique_ptr<Cursor> newCursor(std::string_view sql) override;

private:
    pg_conn* m_conn = nullptr;
    int m_changes = 0;
    int m_nextName = 0;
    bool m_closing = false;
};

// True for what selects PostgreSQL rather than an SQLite file: a postgresql:// (or postgres://) URI.
bool isPostgresUri(std::string_view db);
// The URI with any password replaced by "***", fit for a log line.
std::string redactedUri(const std::string& uri);

} // namespace vl::server
