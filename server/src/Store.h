#pragma once

#include "Db.h"
#include "Fields.h"
#include "ReaderPool.h"
#include "SessionCache.h"
#include "SlotTime.h"
#include "Writer.h"
#include "vl_server/Server.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>
#include <vector>

namespace vl::server {

// The caller behind a bearer token. current is false once the agent has logged in again elsewhere.
struct Session {
    std::int64_t agentId = 0;
    std::string userName;
    std::string token;
    bool current = false;
};

struct BetEntry {
    std::string cell; // "07", "A3", or the card number in decimal
    std::optional<std::string> family;
    std::int64_t points = 0;
    std::optional<double> x;
    std::optional<double> y;
};

struct BetRequest {
    int game = 0;
    std::string token;
    std::string betId;
    std::vector<BetEntry> entries;
};

// All money, bets, draws and transfers. Every change is one unit of work on the writer (see Writer),
// so checks and the changes they guard cannot interleave between requests, and a change is
// committed before its call returns. Reads run on their own connections and see committed data.
class Store {
public:
    explicit Store(const ServerOptions& options);

    std::int64_t now() const;

    // Agents and sessions (StoreAgents.cpp).
    void createAgent(const std::string& userName, const std::string& password, const std::string& pin,
                     std::int64_t balance, const std::string& parentUserName,
                     const std::string& role = "agent");
    SeedReport seedDemo(const std::string& password, const std::string& pin, bool updateExisting);
    std::optional<AgentBalances> balances(const std::string& userName) const;
    // {"isAuth": true, "agent": …} with a fresh token that replaces the agent's previous one.
    std::optional<Json> login(const std::string& userName, const std::string& password);
    // Throws 401 for a missing or unknown token; a superseded one comes back with current false.
    Session authenticate(const std::string& authorizationHeader) const;
    Json agentRecord(const Session& session) const;
    Json takeWinnings(const Session& session, std::int64_t coinBalance, std::int64_t derirAmountWon,
                      std::int64_t pattaAmountWon);
    Json visibleAgentNames(const Session& session) const;

    // Bets, reports and lookups (StoreBets.cpp).
    Json placeBet(const Session& session, const BetRequest& bet);
    Json betsByToken(const Session& session, const std::string& token, int game) const;
    Json betsOfAgent(const Session& session, const std::string& agentUserName, slots::DayRange from,
                     slots::DayRange to, int game) const;
    Json betsOnDay(const Session& session, slots::DayRange day, int game) const;

    // Draws (StoreDraws.cpp).
    void settleDue();
    Json lastWinners(int game, int count);
    Json winner(const std::string& slotId, int game);

    // Transfers (StoreTransfers.cpp).
    Json addTransfer(const Session& session, const std::string& toUserName, std::int64_t amount,
                     const std::string& type);
    Json pendingTransfers(const Session& session, bool incoming) const;
    Json settleTransfers(const Session& session, const std::vector<std::int64_t>& ids, int type);

private:
    struct AgentRow {
        std::int64_t id = 0;
        std::string userName;
        std::string role;
        std::string pin;
        std::int64_t balance = 0;
        std::int64_t wonNumber = 0;
        std::int64_t wonCard = 0;
    };

    // Helpers below read through the connection they are given.
    static std::optional<AgentRow> findAgent(Db& db, const std::string& userName);
    static AgentRow agentById(Db& db, std::int64_t id);
    static Json agentJson(const AgentRow& row, const std::string& token, bool withPin);
    static Json agentJsonById(Db& db, std::int64_t id, const std::string& token);
    // The agent and every agent below it, depth first.
    static std::vector<std::int64_t> visibleAgentIds(Db& db, std::int64_t agentId);
    static bool canSee(Db& db, std::int64_t viewer, std::int64_t agentId);
    // Bet records from a query selecting id, user_name, game, token, slot_id, total_points,
    // winning_amount, settled, created_at; null when there are none.
    static Json betRecords(Db& db, Stmt& query);
    static Json transferJson(Db& db, std::int64_t id);
    // Writer only.
    void settleLocked(std::int64_t now);
    void loadDrawnThrough();
    int drawResult(int game, const std::string& slotId) const;
    void log(const std::string& line) const;
    // Runs f (an argon2id call) while holding one of the hashing slots.
    template <typename F> auto hashing(F&& f) {
        m_hashing.acquire();
        struct Release {
            std::counting_semaphore<2>& s;
            ~Release() { s.release(); }
        } release{m_hashing};
        return f();
    }

    ServerOptions m_options;
    // The writing connection: after construction only the writer touches it.
    Db m_db;
    // Start of the newest slot that has been drawn; cached from the settings table.
    std::atomic<std::int64_t> m_drawnThrough{0};
    mutable ReaderPool m_readers;
    mutable SessionCache m_sessions;
    // argon2id takes 64 MiB per run: at most two at once.
    std::counting_semaphore<2> m_hashing{2};
    std::once_flag m_dummyOnce;
    std::string m_dummyHash;
    // Last: it finishes the queued work before the connections close.
    Writer m_writer;
};

} // namespace vl::server
