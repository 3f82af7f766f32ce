#include "SqliteDb.h"

#include <sqlite3.h>

namespace vl::server {
namespace {

[[noreturn]] void fail(sqlite3* db, std::string_view what) {
    throw DbError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

class SqliteCursor : public Cursor {
public:
    SqliteCursor(sqlite3* db, std::string_view sql)
        : m_db(db) {
        if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                               &m_stmt, nullptr) != SQLITE_OK)
            fail(db, "prepare");
    }
    ~SqliteCursor() override { sqlite3_finalize(m_stmt); }

    void bindInt(int index, std::int64_t value) override {
        if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK) fail(m_db, "bind");
    }
    void bindReal(int index, double value) override {
        if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK) fail(m_db, "bind");
    }
    void bindText(int index, std::string_view value) override {
        if (sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK)
            fail(m_db, "bind");
    }
    void bindNull(int index) override {
        if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK) fail(m_db, "bind");
    }
    bool step() override {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        fail(m_db, "step");
    }
    void reset() override {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    std::int64_t integer(int column) const override { return sqlite3_column_int64(m_stmt, column); }
    double real(int column) const override { return sqlite3_column_double(m_stmt, column); }
    std::string text(int column) const override {
        const auto* p = sqlite3_column_text(m_stmt, column);
        return p ? std::string(reinterpret_cast<const char*>(p),
                               static_cast<size_t>(sqlite3_column_bytes(m_stmt, column)))
                 : std::string();
    }
    bool isNull(int column) const override { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace

SqliteDb::SqliteDb(const std::string& path, SqliteOptions options) {
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DbError("cannot open database " + path + ": " + message);
    }
    sqlite3_busy_timeout(m_db, 5000);
    exec("PRAGMA journal_mode=WAL");
    exec(options.fullSync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    exec("PRAGMA foreign_keys=ON");
    if (options.readOnly) exec("PRAGMA query_only=ON");
}

SqliteDb::~SqliteDb() {
    dropStatements();
    sqlite3_close(m_db);
}

std::unique_ptr<Cursor> SqliteDb::newCursor(std::string_view sql) {
    return std::make_unique<SqliteCursor>(m_db, sql);
}

bool SqliteDb::autocommit() const {
    return sqlite3_get_autocommit(m_db) != 0;
}

void SqliteDb::exec(std::string_view sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, std::string(sql).c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DbError("exec: " + message);
    }
}

int SqliteDb::changes() const {
    return sqlite3_changes(m_db);
}

} // namespace vl::server
