#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vl::server {

using Clock = std::function<std::chrono::system_clock::time_point()>;

struct ServerOptions {
    // SQLite file, created when missing (its folder must exist), or a postgresql:// URI of a
    // database that several server processes may share.
    std::string dbPath;
    std::string bind = "127.0.0.1";
    // 0 picks an ephemeral port; start() returns the one bound.
    int port = 8080;
    // Local wall clock of the server; empty means the system clock.
    Clock clock;
    // Draw outcome for (betType, slot bet id); empty means the CSPRNG. In-process tests only:
    // Zozuv 100 expects 0..99, Duzir Oviri 1..12.
    std::function<int(int betType, const std::string& slotId)> drawResult;
    // Cheapest argon2id parameters, so tests that create many agents stay quick.
    bool fastHashing = false;
    // Requests served at once, a thread each, made as requests come; more wait for a thread to come
    // free. Idle connections hold none.
    int workerThreads = 4096;
    // Connections this process opens to the database at most (SQLite: for reading); requests
    // beyond them wait for one. With PostgreSQL, instances times this must fit its max_connections.
    int dbConnections = 16;
    // A bet, transfer or take is flushed to disk (SQLite synchronous=FULL) before it is answered.
    // false: synchronous=NORMAL, flushed at checkpoints only, so a power cut can lose the newest
    // answered ones (a process crash cannot). Kept for comparison in the bench.
    bool fullSync = true;
    // Requests arriving together share one commit and one flush, and placements among them one
    // unit (each agent's balance changed once). false: one commit per request.
    // Either way SQLite copies the log back into the database inside a commit now and then: a
    // copy on a thread of its own never caught up under steady load, and the log grew without end.
    bool groupCommit = true;
    // Idle keep-alive connections are closed after this. They wait in one poller and hold no
    // thread. 0: closed after about 10 ms quiet.
    int keepAliveSeconds = 1;
    // Operational lines (draws, internal errors), called from server threads. Never receives
    // secrets. Empty means silent.
    std::function<void(const std::string&)> log;
};

struct SeedReport {
    int created = 0;
    int updated = 0;
};

struct AgentBalances {
    std::int64_t coinBalance = 0;
    std::int64_t derirAmountWon = 0;
    std::int64_t pattaAmountWon = 0;
};

// Placements taken so far, the units they were placed in, and the most placed in one unit.
struct PlacementStats {
    std::int64_t placements = 0;
    std::int64_t units = 0;
    std::int64_t largestUnit = 0;
};

class Store;

// The reference betting server: HTTP/JSON under /api/v1/user, backed by SQLite or PostgreSQL.
// Opening the database happens in the constructor, so agents can be seeded before start().
class Server {
public:
    explicit Server(ServerOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Settles draws missed while down, binds and serves on background threads. Returns the bound port.
    // Throws std::runtime_error when the address cannot be bound.
    int start();
    // Idempotent; returns once the requests in flight are answered. A stopped server is not started again:
    // make a new one on the same database.
    void stop();
    int port() const;
    // "http://<bind>:<port>/api/v1/user"
    std::string baseUrl() const;

    // Demo agents VL00101058 … VL00101062, the last four under the first. Missing ones are created
    // with opening balances; existing ones keep their balances and get the password and PIN only
    // when updateExisting is true.
    SeedReport seedDemo(const std::string& password, const std::string& pin, bool updateExisting = true);
    // Throws std::invalid_argument for a taken or empty name, an unknown parent or a negative balance.
    void createAgent(const std::string& userName, const std::string& password, const std::string& pin,
                     std::int64_t coinBalance, const std::string& parentUserName = {});
    std::optional<AgentBalances> balances(const std::string& userName) const;
    // Draws and settles every slot that has ended on the server clock; safe to call any time.
    void settleDueDraws();
    PlacementStats placementStats() const;

    // Slot bet id of the slot holding t on this machine's local clock: yyyyMMdd HH slot(01-12) game.
    static std::string slotId(std::chrono::system_clock::time_point t, int betType);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace vl::server
