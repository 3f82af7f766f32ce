#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace vl::server {

struct DbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One prepared statement; parameters are bound by position (1-based), never spliced into SQL.
class Stmt {
public:
    Stmt(sqlite3* db, std::string_view sql);
    // Borrows a statement kept by Db; it is reset and handed back when this ends.
    Stmt(sqlite3* db, sqlite3_stmt* cached, bool* inUse);
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& bind(int index, std::int64_t value);
    Stmt& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Stmt& bind(int index, double value);
    Stmt& bind(int index, std::string_view value);
    Stmt& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    Stmt& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
    Stmt& bindNull(int index);
    template <typename T> Stmt& bind(int index, const std::optional<T>& value) {
        return value ? bind(index, *value) : bindNull(index);
    }

    // True while a row is available.
    bool step();
    // Runs a statement that returns no rows.
    void run();
    void reset();

    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    bool* m_inUse = nullptr;
};

struct DbOptions {
    // synchronous=FULL: a commit is flushed to disk before it returns. NORMAL only flushes at
    // checkpoints, so a power cut can lose the newest commits (a process crash cannot).
    bool fullSync = true;
    // A connection that only reads (query_only); it still shares the WAL with the writer.
    bool readOnly = false;
};

class Db {
public:
    explicit Db(const std::string& path, DbOptions options = {});
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    void exec(std::string_view sql);
    // Statements are prepared once per connection and reused; a statement still in use (a nested
    // query with the same text) gets a fresh one.
    Stmt prepare(std::string_view sql);
    std::int64_t lastInsertId() const;
    int changes() const;
    sqlite3* handle() { return m_db; }

    // False while a transaction is open on this connection.
    bool autocommit() const;

private:
    struct Cached {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
    };
    sqlite3* m_db = nullptr;
    std::unordered_map<std::string, Cached> m_cache;
};

// BEGIN IMMEDIATE … COMMIT; rolls back unless commit() ran.
class Transaction {
public:
    explicit Transaction(Db& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Db& m_db;
    bool m_done = false;
};

// BEGIN (deferred) … COMMIT around several reads, so they all see one committed state.
class ReadTransaction {
public:
    explicit ReadTransaction(Db& db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    Db& m_db;
};

} // namespace vl::server
