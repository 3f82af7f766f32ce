#include "PgBackend.h"

#include "Crypto.h"
#include "PgDb.h"
#include "Schema.h"

#include <chrono>
#include <thread>

namespace vl::server {
namespace {

// Far beyond what contention between a few instances needs; a unit that still loses is an error.
constexpr int kAttempts = 50;

void rollback(Db& db) {
    try {
        db.exec("ROLLBACK");
    } catch (...) {
        // A lost connection is dropped by the pool; there is nothing to undo on it.
    }
}

} // namespace

PgBackend::PgBackend(std::string uri)
    : m_pool([uri = std::move(uri)] { return std::make_unique<PgDb>(uri); }) {
    auto db = m_pool.acquire();
    migrate(*db, Dialect::Postgres);
}

void PgBackend::write(const std::function<void(Db&)>& work) {
    auto db = m_pool.acquire();
    for (int attempt = 1;; ++attempt) {
        try {
            db->exec("BEGIN ISOLATION LEVEL READ COMMITTED");
            work(*db);
            db->exec("COMMIT");
            return;
        } catch (const RetryableError&) {
            rollback(*db);
            if (attempt >= kAttempts) throw;
            // Spread the retries of units that collided so they do not collide again.
            const auto pause = crypto::uniform(static_cast<std::uint32_t>(200 * std::min(attempt, 10)));
            std::this_thread::sleep_for(std::chrono::microseconds(pause));
        } catch (...) {
            rollback(*db);
            throw;
        }
    }
}

} // namespace vl::server
