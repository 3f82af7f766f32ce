#include "ServerFixture.h"

#include <thread>
#include <vector>

namespace vl::server::test {
namespace {

class ConcurrencyTest : public ServerTest {
protected:
    // Runs body(i, client) on `count` threads, each with its own connection.
    template <typename F> void inParallel(int count, F body) {
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i)
            threads.emplace_back([this, i, &body] {
                Client client(m_server->port());
                body(i, client);
            });
        for (auto& t : threads)
            t.join();
    }
};

TEST_P(ConcurrencyTest, ConcurrentBetsNeverOverspend) {
    m_server->createAgent("VL00200001", kPassword, kPin, 1000);
    const std::string token = login("VL00200001");
    const std::string betId = slotId(0);
    std::atomic<int> accepted{0};
    std::atomic<int> refused{0};
    inParallel(8, [&](int thread, Client& client) {
        for (int k = 0; k < 5; ++k) {
            const Answer a = client.post("/agent/placeBet",
                                         {{"agentId", "VL00200001"},
                                          {"agentName", "VL00200001"},
                                          {"token", std::to_string(100000 + thread * 10 + k)},
                                          {"betId", betId},
                                          {"numbersChosen", {{{"number", "07"}, {"points", 100}}}},
                                          {"betType", 0}},
                                         token);
            (a.body.value("status", false) ? accepted : refused)++;
        }
    });
    EXPECT_EQ(accepted, 10);
    EXPECT_EQ(refused, 30);
    EXPECT_EQ(balances("VL00200001").coinBalance, 0);
}

// The log file is SQLite's own; PostgreSQL manages its write-ahead log itself.
class SqliteLogTest : public ConcurrencyTest {};

TEST_P(SqliteLogTest, LogStaysBoundedUnderSteadyLoad) {
    // The log is copied back into the database now and then; under a steady stream of bets it must
    // still start again from its beginning rather than grow with every bet.
    m_server->createAgent("VL00200002", kPassword, kPin, 1'000'000);
    const std::string token = login("VL00200002");
    std::atomic<int> accepted{0};
    inParallel(8, [&](int thread, Client& client) {
        for (int k = 0; k < 300; ++k) {
            const Answer a = client.post(
                "/agent/placeBet",
                {{"agentId", "VL00200002"},
                 {"agentName", "VL00200002"},
                 {"token", std::to_string(100000 + thread * 1000 + k)},
                 {"betId", slotId(0)},
                 {"numbersChosen", {{{"number", "07"}, {"points", 1}}, {{"number", "A3"}, {"points", 2}}}},
                 {"betType", 0}},
                token);
            if (a.body.value("status", false)) ++accepted;
        }
    });
    EXPECT_EQ(accepted, 2400);
    EXPECT_EQ(balances("VL00200002").coinBalance, 1'000'000 - 2400 * 3);
    // SQLite copies the log back at about 1,000 pages (4 MB); the bets above write several times that.
    const auto log = m_dir / "server.db-wal";
    ASSERT_TRUE(std::filesystem::exists(log));
    EXPECT_LT(std::filesystem::file_size(log), 12u << 20);
}

TEST_P(ConcurrencyTest, RefusedRequestsCommittedAlongsideOthersLeaveThemIntact) {
    // Requests arriving together share one commit: refusals among them must undo only themselves.
    const std::string token = login(kAgent);
    std::atomic<int> accepted{0};
    std::atomic<std::int64_t> staked{0};
    std::atomic<int> sent{0};
    inParallel(8, [&](int thread, Client& client) {
        for (int k = 0; k < 10; ++k) {
            // Every other request is refused: a token another request holds, or an unknown account.
            // Each use of the shared token differs in its stake, so none is a resend of the winner.
            const bool doomed = k % 2 == 1;
            const Answer a =
                doomed && thread % 2 == 0
                    ? client.post("/addTransferable",
                                  {{"transferedTo", "VL09999999"}, {"transferedFrom", kAgent}, {"amount", 7}},
                                  token)
                    : client.post(
                          "/agent/placeBet",
                          {{"agentId", kAgent},
                           {"agentName", kAgent},
                           {"token", doomed ? std::string("400000") : std::to_string(400001 + sent++)},
                           {"betId", slotId(0)},
                           {"numbersChosen", {{{"number", std::to_string(20 + k)}, {"points", 3 + thread}}}},
                           {"betType", 0}},
                          token);
            if (a.body.value("status", false)) {
                ++accepted;
                staked += 3 + thread;
            }
        }
    });
    // 40 bets with their own tokens, and one of those racing for the shared token.
    EXPECT_EQ(accepted, 41);
    EXPECT_EQ(balances(kAgent).coinBalance, 10000 - staked);
    for (int i = 0; i < 40; ++i) {
        const Answer found = m_client->post("/getTokenDetails",
                                            {{"token", std::to_string(400001 + i)}, {"betType", 0}}, token);
        EXPECT_EQ(found.body["result"].size(), 1u) << i;
    }
}

TEST_P(ConcurrencyTest, TransfersSettleOnceWhileBetsAreMade) {
    const std::string sender = login(kAgent);
    const std::string receiver = login(kSibling);
    std::vector<std::string> ids;
    for (int i = 0; i < 30; ++i) {
        const Answer a = m_client->post(
            "/addTransferable",
            {{"transferedTo", kSibling}, {"transferedFrom", kAgent}, {"amount", 10 + i}, {"type", "P"}},
            sender);
        ASSERT_EQ(a.body["status"], true);
        ids.push_back(a.body["transfer"]["_id"]);
    }
    std::int64_t sent = 0;
    for (int i = 0; i < 30; ++i)
        sent += 10 + i;
    ASSERT_EQ(balances(kAgent).coinBalance, 10000 - sent);

    // Receivers, rejecters and withdrawers race over the same ids while both agents keep betting.
    std::atomic<std::int64_t> received{0};
    std::atomic<std::int64_t> refunded{0};
    std::atomic<int> settledCount{0};
    std::atomic<std::int64_t> staked{0};
    inParallel(9, [&](int thread, Client& client) {
        const int role = thread % 3;
        const std::string& token = role == 2 ? sender : receiver;
        for (int round = 0; round < 3; ++round) {
            const Answer a =
                client.post("/deleteTransferable", {{"ids", ids}, {"type", role == 1 ? 1 : 0}}, token);
            ASSERT_EQ(a.status, 200);
            for (const auto& t : a.body["deletedTransferables"]) {
                ++settledCount;
                (role == 0 ? received : refunded) += t["amount"].get<std::int64_t>();
            }
            const std::string user = role == 2 ? kAgent : kSibling;
            const Answer bet = client.post("/agent/placeBet",
                                           {{"agentId", user},
                                            {"agentName", user},
                                            {"token", std::to_string(200000 + thread * 10 + round)},
                                            {"betId", slotId(0)},
                                            {"numbersChosen", {{{"number", "11"}, {"points", 5}}}},
                                            {"betType", 0}},
                                           token);
            if (bet.body.value("status", false)) staked += 5;
        }
    });

    EXPECT_EQ(settledCount, 30);
    EXPECT_EQ(received + refunded, sent);
    EXPECT_EQ(staked, 9 * 3 * 5);
    const std::int64_t total = balances(kAgent).coinBalance + balances(kSibling).coinBalance;
    EXPECT_EQ(total + staked, 20000);
    EXPECT_EQ(balances(kSibling).coinBalance, 10000 + received - 3 * 2 * 3 * 5);
    EXPECT_EQ(m_client->post("/getAllTransferables", {{"transferedTo", kSibling}}, receiver).body,
              Json::array());
}

INSTANTIATE_TEST_SUITE_P(Engines, ConcurrencyTest, bothEngines(), engineName);
INSTANTIATE_TEST_SUITE_P(Engines, SqliteLogTest, ::testing::Values(Engine::Sqlite), engineName);

} // namespace
} // namespace vl::server::test
