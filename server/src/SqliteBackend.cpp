#include "SqliteBackend.h"

#include "PgBackend.h"
#include "PgDb.h"
#include "Schema.h"

namespace vl::server {

SqliteBackend::SqliteBackend(const ServerOptions& options)
    : m_db(options.dbPath, SqliteOptions{options.fullSync, false})
    , m_readers([path = options.dbPath, fullSync = options.fullSync] {
        return std::make_unique<SqliteDb>(path, SqliteOptions{fullSync, true});
    })
    , m_writer(m_db, options.groupCommit) {
    migrate(m_db, Dialect::Sqlite);
}

void SqliteBackend::write(const std::function<void(Db&)>& work) {
    m_writer.run([&] { work(m_db); });
}

std::unique_ptr<Backend> openBackend(const ServerOptions& options) {
    if (isPostgresUri(options.dbPath)) return std::make_unique<PgBackend>(options.dbPath);
    return std::make_unique<SqliteBackend>(options);
}

} // namespace vl::server
