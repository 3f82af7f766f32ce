// Two server instances on one PostgreSQL database, as behind a round-robin front: whatever one
// instance does, the other must honour at once, and money must stay exact between them.
#include "ServerFixture.h"

#include <thread>
#include <vector>

namespace vl::server::test {
namespace {

// Adds a second server, built from the same options as the fixture's, and a client for it. Tests
// choose an instance by index and can spread threads over both.
class TwoInstanceTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        // A fatal assertion in the base setup only returns from that function, so it is checked
        // here before a second server is started on a fixture that is not ready.
        if (HasFatalFailure()) return;
        m_other = std::make_unique<Server>(options());
        m_otherClient = std::make_unique<Client>(m_other->start());
    }
    // Undoes SetUp in reverse: the client goes before its server, and the second server goes
    // before the fixture cleans up.
    void TearDown() override {
        m_otherClient.reset();
        m_other.reset();
        ServerTest::TearDown();
    }

    // Instance 0 is the fixture's server, instance 1 the other.
    int port(int instance) const { return instance == 0 ? m_server->port() : m_other->port(); }
    Client& client(int instance) { return instance == 0 ? *m_client : *m_otherClient; }

    // Builds a bet on a single number. The "token" in the body identifies the placement and is not
    // the login token, which is passed separately to post(). The extra braces make numbersChosen a
    // list holding one object.
    static Json numberBet(const std::string& user, const std::string& betToken, const std::string& betId,
                          const std::string& number, int points) {
        return {{"agentId", user},
                {"agentName", user},
                {"token", betToken},
                {"betId", betId},
                {"numbersChosen", {{{"number", number}, {"points", points}}}},
                {"betType", 0}};
    }
    // Each login replaces the agent's previous token on both instances, so a test should log an
    // agent in once and share the result between its threads.
    std::string loginOn(int instance, const std::string& user) {
        const Answer a = client(instance).post("/agent/login", {{"userName", user}, {"password", kPassword}});
        EXPECT_EQ(a.status, 200) << a.body.dump();
        return a.body["agent"]["token"].get<std::string>();
    }
    // Runs body(i, client) on count threads, thread i talking to instance i % 2 on its own connection.
    template <typename F> void acrossInstances(int count, F body) {
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i)
            threads.emplace_back([this, i, &body] {
                // The index is captured by value because the loop changes it; the body can be
                // captured by reference because all threads are joined before this function
                // returns.
                Client c(port(i % 2));
                body(i, c);
            });
        for (auto& t : threads)
            t.join();
    }
    std::unique_ptr<Server> m_other;
    std::unique_ptr<Client> m_otherClient;
};

TEST_P(TwoInstanceTest, ATokenReplacedOnOneInstanceIsRefusedOnTheOtherAtOnce) {
    // Runs both ways round, so that neither instance can pass merely by being the one that handled
    // the new login.
    for (const int replacedOn : {0, 1}) {
        SCOPED_TRACE(replacedOn == 0 ? "new login on the first" : "new login on the second");
        const int checkedOn = 1 - replacedOn;
        const std::string old = loginOn(replacedOn, kAgent);
        // Both instances have served the old token as current before it is replaced.
        for (const int i : {0, 1})
            ASSERT_EQ(client(i).post("/agent/getAgent", {{"userName", kAgent}}, old).body["agent"]["token"],
                      old);
        const std::string current = loginOn(replacedOn, kAgent);

        const Answer record = client(checkedOn).post("/agent/getAgent", {{"userName", kAgent}}, old);
        EXPECT_EQ(record.body["agent"]["token"], "");
        // A bet is the request that costs money, so here the replaced token must be refused
        // outright with 401. The placement token ends in the round number, which keeps the two
        // rounds distinct.
        const Answer bet = client(checkedOn).post(
            "/agent/placeBet", numberBet(kAgent, "31313" + std::to_string(replacedOn), slotId(0), "07", 10),
            old);
        EXPECT_EQ(bet.status, 401);
        EXPECT_EQ(
            client(checkedOn).post("/agent/getAgent", {{"userName", kAgent}}, current).body["agent"]["token"],
            current);
    }
    // Neither refused bet was charged.
    EXPECT_EQ(balances(kAgent).coinBalance, 10000);
}

TEST_P(TwoInstanceTest, EightClientsOverBothInstancesKeepEveryBalanceExact) {
    // Four agents, each served by two clients at once, one per instance: bets, transfers to the
    // next agent, and taking in what the previous one sent, all racing over the same rows.
    const std::vector<std::string> users = {kMaster, kAgent, kSibling, "VL00101061"};
    const std::vector<std::int64_t> opening = {100000, 10000, 10000, 10000};
    // One login per agent, all on instance 0. The two threads of an agent share that token, so
    // instance 1 has to accept it too.
    std::vector<std::string> tokens;
    for (const auto& u : users)
        tokens.push_back(loginOn(0, u));
    // Two threads add to each agent's totals, hence the atomics. They cannot be moved, so the
    // vectors get their full size up front.
    std::vector<std::atomic<std::int64_t>> staked(4), sent(4), received(4);
    // Every bet needs its own placement token, since a repeated one would be treated as a resend
    // rather than a new bet.
    std::atomic<int> nextToken{500000};
    acrossInstances(8, [&](int thread, Client& c) {
        // Threads 0 and 1 play agent 0, threads 2 and 3 agent 1, and so on. As acrossInstances
        // sends even threads to instance 0 and odd ones to instance 1, each agent is active on
        // both.
        const int me = thread / 2;
        const int next = (me + 1) % 4;
        for (int k = 0; k < 30; ++k) {
            // Varies from 1 to 7, giving stakes of 40 to 280 and transfers of 30 to 210.
            const int points = 1 + (thread + k) % 7;
            const Answer bet = c.post("/agent/placeBet",
                                      numberBet(users[me], std::to_string(nextToken++), slotId(0),
                                                k % 2 ? "42" : "A7", 40 * points),
                                      tokens[me]);
            // A refusal is acceptable, for instance when coins run short, but the HTTP status and
            // the status field must agree. Only accepted bets enter the total.
            ASSERT_EQ(bet.status == 200, bet.body.value("status", false)) << bet.body.dump();
            if (bet.status == 200) staked[me] += 40 * points;
            const Answer out = c.post(
                "/addTransferable",
                {{"transferedFrom", users[me]}, {"transferedTo", users[next]}, {"amount", 30 * points}},
                tokens[me]);
            if (out.body.value("status", false)) sent[me] += 30 * points;
            if (k % 5 == 4) {
                const Answer in = c.post("/getAllTransferables", {{"transferedTo", users[me]}}, tokens[me]);
                ASSERT_EQ(in.status, 200);
                std::vector<std::string> ids;
                for (const auto& t : in.body)
                    ids.push_back(t["_id"]);
                const Answer taken = c.post("/deleteTransferable", {{"ids", ids}, {"type", 0}}, tokens[me]);
                ASSERT_EQ(taken.status, 200) << taken.body.dump();
                // The agent's other thread may have listed the same ids, so the total counts what
                // this request actually took, not what the list showed. Counting the list would
                // add some transfers twice.
                for (const auto& t : taken.body["deletedTransferables"])
                    received[me] += t["amount"].get<std::int64_t>();
            }
        }
    });
    std::int64_t pending = 0;
    for (int i = 0; i < 4; ++i) {
        // Transfers run in a ring, so agent 0 receives from agent 3: (0 + 3) % 4 = 3.
        const int previous = (i + 3) % 4;
        // For example, staking 400, sending 300 and receiving 90 must leave 10000 - 400 - 300 + 90
        // = 9390. If the previous agent sent 120, the other 30 must still be pending.
        EXPECT_EQ(balances(users[i]).coinBalance, opening[i] - staked[i] - sent[i] + received[i]) << users[i];
        EXPECT_GE(sent[previous], received[i]);
        pending += sent[previous] - received[i];
        // Guards against a run in which every bet was refused and the sums agree trivially.
        EXPECT_GT(staked[i], 0);
    }
    // sql() results are compared as text. COALESCE turns the sum over no rows, which is NULL, into
    // 0.
    EXPECT_EQ(std::to_string(pending),
              sql("SELECT COALESCE(SUM(amount), 0) FROM transfers WHERE state = 'pending'"));
    std::int64_t stakes = 0;
    for (auto& s : staked)
        stakes += s;
    EXPECT_EQ(std::to_string(stakes), sql("SELECT SUM(total_points) FROM bets"));
}

// Forty bets of 100 compete for 1000 coins. Exactly ten must win: more would overspend, fewer
// would refuse a bet the agent could afford.
TEST_P(TwoInstanceTest, ConcurrentBetsOverBothInstancesNeverOverspend) {
    m_server->createAgent("VL00300001", kPassword, kPin, 1000);
    const std::string token = loginOn(1, "VL00300001");
    std::atomic<int> accepted{0};
    acrossInstances(8, [&](int thread, Client& c) {
        for (int k = 0; k < 5; ++k) {
            const Answer a = c.post(
                "/agent/placeBet",
                numberBet("VL00300001", std::to_string(600000 + thread * 10 + k), slotId(0), "07", 100),
                token);
            if (a.body.value("status", false)) ++accepted;
        }
    });
    EXPECT_EQ(accepted, 10);
    EXPECT_EQ(balances("VL00300001").coinBalance, 0);
}

TEST_P(TwoInstanceTest, EachDrawIsSettledOnceWhileBothInstancesSettle) {
    const std::string token = loginOn(0, kAgent);
    std::int64_t expected = 0;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("slot " + slotId(0));
        // The result is fixed before betting, so every bet on 55 in this round wins.
        fixResult(0, now(), 55);
        for (int i = 0; i < 4; ++i) {
            const Answer a = client(i % 2).post(
                "/agent/placeBet",
                numberBet(kAgent, std::to_string(700000 + round * 10 + i), slotId(0), "55", 10 + i), token);
            ASSERT_EQ(a.status, 200) << a.body.dump();
            // A win pays 90 times the points. Stakes of 10, 11, 12 and 13 add 46 * 90 = 4140 per
            // round, or 20700 after five.
            expected += (10 + i) * 90;
        }
        // Taken before the clock moves, because the winner request below must name the slot that
        // has just ended.
        const std::string drawn = slotId(0);
        advance(std::chrono::minutes(5));
        // Both settlement loops see the slot end within a second; requests and direct calls on both
        // instances race them.
        acrossInstances(6, [&](int thread, Client& c) {
            // Threads 0 to 3 settle directly, two on each instance; threads 4 and 5 ask one
            // instance each for the winner while that is going on.
            if (thread < 4) {
                (thread % 2 == 0 ? m_server : m_other)->settleDueDraws();
            } else {
                EXPECT_EQ(
                    c.post("/getWinner", {{"betId", drawn}, {"betType", 0}}).body["result"]["winningNumber"],
                    "55");
            }
        });
        // The amount won accumulates over the rounds, so a draw paid twice would show as 4140 too
        // much.
        EXPECT_EQ(balances(kAgent).derirAmountWon, expected);
    }
    // Long enough for both loops to have run again on the last slot.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(balances(kAgent).derirAmountWon, expected);
    // Five rounds of four bets, each settled, and the draws' own record of payouts must match what
    // the agent was credited.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM bets WHERE settled = 1"), "20");
    EXPECT_EQ(sql("SELECT SUM(paid) FROM draws WHERE game = 0"), std::to_string(expected));
}

TEST_P(TwoInstanceTest, ARepeatedPlacementGetsTheFirstAnswerOnEitherInstanceAndIsChargedOnce) {
    const std::string token = loginOn(0, kAgent);
    const Json body = numberBet(kAgent, "808080", slotId(0), "18", 250);
    const Answer first = client(0).post("/agent/placeBet", body, token);
    ASSERT_EQ(first.status, 200) << first.body.dump();
    // Another bet in between changes the agent's state, so a resend answered from current values
    // instead of the first outcome could be told apart.
    ASSERT_EQ(
        client(1).post("/agent/placeBet", numberBet(kAgent, "808081", slotId(0), "19", 5), token).status,
        200);
    for (const int instance : {0, 1, 1, 0}) {
        const Answer again = client(instance).post("/agent/placeBet", body, token);
        EXPECT_EQ(again.status, 200);
        EXPECT_EQ(again.body, first.body) << "instance " << instance;
    }
    // The same placement token with 251 points instead of 250 is a different bet, so it conflicts
    // rather than repeating the first answer.
    EXPECT_EQ(
        client(1).post("/agent/placeBet", numberBet(kAgent, "808080", slotId(0), "18", 251), token).status,
        409);

    // A resend racing its own original over both instances: one placement, the same answer to all.
    const Json racing = numberBet(kAgent, "909090", slotId(0), "27", 300);
    // Sized beforehand so each thread writes only its own element and needs no lock.
    std::vector<Answer> answers(8);
    acrossInstances(
        8, [&](int thread, Client& c) { answers[thread] = c.post("/agent/placeBet", racing, token); });
    // Any thread may have made the actual placement, so all answers are compared with one another.
    for (const auto& a : answers) {
        EXPECT_EQ(a.status, 200) << a.body.dump();
        EXPECT_EQ(a.body, answers[0].body);
    }
    EXPECT_EQ(balances(kAgent).coinBalance, 10000 - 250 - 5 - 300);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM bets WHERE token = '909090'"), "1");
}

// Uses the PostgreSQL engine alone, since these tests need two servers on one shared database.
INSTANTIATE_TEST_SUITE_P(Engines, TwoInstanceTest, ::testing::Values(Engine::Postgres), engineName);

} // namespace
} // namespace vl::server::test
