#include "Schema.h"

#include "Db.h"

#include <chrono>
#include <cstdint>
#include <string_view>

namespace vl::server {
namespace {

// Append only: a shipped step is never edited, a change is a new step.
constexpr std::string_view kSteps[] = {
    R"sql(
CREATE TABLE agents (
    id            INTEGER PRIMARY KEY,
    user_name     TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    pin           TEXT NOT NULL,
    role          TEXT NOT NULL,
    parent_id     INTEGER REFERENCES agents(id),
    balance       INTEGER NOT NULL CHECK (balance >= 0),
    won_number    INTEGER NOT NULL DEFAULT 0 CHECK (won_number >= 0),
    won_card      INTEGER NOT NULL DEFAULT 0 CHECK (won_card >= 0),
    created_at    INTEGER NOT NULL
);
CREATE INDEX agents_parent ON agents(parent_id);

CREATE TABLE sessions (
    token_digest TEXT PRIMARY KEY,
    agent_id     INTEGER NOT NULL REFERENCES agents(id),
    current      INTEGER NOT NULL,
    created_at   INTEGER NOT NULL
);
CREATE INDEX sessions_agent ON sessions(agent_id);

CREATE TABLE draws (
    game       INTEGER NOT NULL,
    slot_start INTEGER NOT NULL,
    slot_id    TEXT NOT NULL,
    result     INTEGER NOT NULL,
    paid       INTEGER NOT NULL DEFAULT 0,
    drawn_at   INTEGER NOT NULL,
    PRIMARY KEY (game, slot_start)
);
CREATE INDEX draws_slot_id ON draws(slot_id, game);

CREATE TABLE bets (
    id             INTEGER PRIMARY KEY,
    agent_id       INTEGER NOT NULL REFERENCES agents(id),
    game           INTEGER NOT NULL,
    token          TEXT NOT NULL,
    slot_start     INTEGER NOT NULL,
    slot_id        TEXT NOT NULL,
    total_points   INTEGER NOT NULL,
    winning_amount INTEGER NOT NULL DEFAULT 0,
    settled        INTEGER NOT NULL DEFAULT 0,
    created_at     INTEGER NOT NULL,
    UNIQUE (game, token)
);
CREATE INDEX bets_pending ON bets(settled, slot_start);
CREATE INDEX bets_agent_time ON bets(agent_id, game, created_at);
CREATE INDEX bets_game_time ON bets(game, created_at);

CREATE TABLE bet_entries (
    bet_id         INTEGER NOT NULL REFERENCES bets(id),
    idx            INTEGER NOT NULL,
    cell           TEXT NOT NULL,
    family         TEXT,
    points         INTEGER NOT NULL,
    x              REAL,
    y              REAL,
    winning_amount INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (bet_id, idx)
);

CREATE TABLE transfers (
    id         INTEGER PRIMARY KEY,
    from_agent INTEGER NOT NULL REFERENCES agents(id),
    to_agent   INTEGER NOT NULL REFERENCES agents(id),
    amount     INTEGER NOT NULL CHECK (amount > 0),
    type       TEXT NOT NULL,
    state      TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    settled_at INTEGER
);
CREATE INDEX transfers_to ON transfers(to_agent, state);
CREATE INDEX transfers_from ON transfers(from_agent, state);

CREATE TABLE settings (
    key   TEXT PRIMARY KEY,
    value INTEGER NOT NULL
);
)sql",
};

} // namespace

void migrate(Db& db) {
    db.exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at INTEGER "
            "NOT NULL)");
    std::int64_t applied = 0;
    {
        auto q = db.prepare("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
        if (q.step()) applied = q.integer(0);
    }
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    for (std::int64_t version = applied + 1; version <= static_cast<std::int64_t>(std::size(kSteps));
         ++version) {
        Transaction tx(db);
        db.exec(kSteps[version - 1]);
        db.prepare("INSERT INTO schema_migrations (version, applied_at) VALUES (?, ?)")
            .bind(1, version)
            .bind(2, static_cast<std::int64_t>(now))
            .run();
        tx.commit();
    }
}

} // namespace vl::server
