#include "ServerFixture.h"

#include <set>

namespace vl::server::test {
namespace {

class DrawTest : public ServerTest {
protected:
    Answer winner(const std::string& betId, int betType) {
        return m_client->post("/getWinner", {{"betId", betId}, {"betType", betType}});
    }
    Json lastWinners(int betType, int count) {
        const Answer a = m_client->post("/getLastWinners", {{"betType", betType}, {"count", count}});
        EXPECT_EQ(a.status, 200);
        return a.body["result"];
    }
};

TEST(SlotId, FollowsTheLocalClock) {
    struct Case {
        Time t;
        int betType;
        const char* id;
    };
    const Case cases[] = {
        {at(2025, 1, 1, 0, 0, 0), 0, "2025010100010"},    {at(2025, 1, 1, 12, 55, 0), 0, "2025010112120"},
        {at(2025, 1, 1, 12, 54, 59), 0, "2025010112110"}, {at(2024, 3, 7, 9, 3, 27), 0, "2024030709010"},
        {at(2024, 3, 7, 23, 58, 0), 1, "2024030723121"},  {at(2024, 12, 31, 23, 59, 59), 1, "2024123123121"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Server::slotId(c.t, c.betType), c.id);
}

TEST_P(DrawTest, NumberWinningsPayNinetyForTheNumberAndNineForEachDigitCell) {
    struct Case {
        int result;
        std::int64_t won;
    };
    // Stakes: 47 ×10, 74 ×5, A4 ×3, B7 ×2, A7 ×100, B4 ×1, 00 ×7.
    const Case cases[] = {
        {47, 10 * 90 + 3 * 9 + 2 * 9}, {74, 5 * 90 + 100 * 9 + 1 * 9},
        {44, 3 * 9 + 1 * 9},           {0, 7 * 90},
        {77, 100 * 9 + 2 * 9},         {12, 0},
    };
    const std::string token = login(kAgent);
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        fixResult(0, now(), c.result);
        const std::string drawId = slotId(0);
        const std::string betToken = std::to_string(300000 + round++);
        ASSERT_EQ(betNumbers(token, kAgent, betToken,
                             {{"47", 10}, {"74", 5}, {"A4", 3}, {"B7", 2}, {"A7", 100}, {"B4", 1}, {"00", 7}})
                      .status,
                  200);
        const std::int64_t wonBefore = balances(kAgent).derirAmountWon;
        advance(std::chrono::minutes(5));

        const Answer details = m_client->post(
            "/bet/getCoinDetails", {{"userName", kAgent}, {"betType", 0}, {"isRecieved", false}}, token);
        ASSERT_EQ(details.body["status"], true);
        EXPECT_EQ(details.body["agent"]["derirAmountWon"].get<std::int64_t>() - wonBefore, c.won);
        EXPECT_EQ(balances(kAgent).pattaAmountWon, 0);

        const Json bet = m_client->post("/getTokenDetails", {{"token", betToken}, {"betType", 0}}, token)
                             .body["result"][0];
        EXPECT_EQ(bet["winningAmount"], c.won);
        EXPECT_EQ(bet["settled"], true);
        std::int64_t entrySum = 0;
        for (const auto& e : bet["numbersChosen"])
            entrySum += e["winningAmount"].get<std::int64_t>();
        EXPECT_EQ(entrySum, c.won);

        const Answer w = winner(drawId, 0);
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02d", c.result);
        EXPECT_EQ(w.body["result"]["winningNumber"], digits);
        EXPECT_EQ(w.body["result"]["winningAmount"], c.won);
    }
}

TEST_P(DrawTest, CardWinningsPayTenForTheDrawnCardOnly) {
    fixResult(1, now(), 5);
    const std::string drawId = slotId(1);
    const std::string agent = login(kAgent);
    const std::string sibling = login(kSibling);
    ASSERT_EQ(betCards(agent, kAgent, "400001", {{5, 30}, {4, 10}, {6, 10}}).status, 200);
    ASSERT_EQ(betCards(sibling, kSibling, "400002", {{5, 7}}).status, 200);
    advance(std::chrono::minutes(5));

    EXPECT_EQ(m_client
                  ->post("/bet/getCoinDetails", {{"userName", kAgent}, {"isRecieved", false}, {"betType", 1}},
                         agent)
                  .body["agent"]["pattaAmountWon"],
              300);
    EXPECT_EQ(balances(kSibling).pattaAmountWon, 70);
    EXPECT_EQ(balances(kAgent).derirAmountWon, 0);
    const Json result = winner(drawId, 1).body["result"];
    EXPECT_EQ(result["winningNumber"], 5);
    EXPECT_EQ(result["winnerCard"], "HEART");
    EXPECT_EQ(result["winningAmount"], 370);
}

TEST_P(DrawTest, ResultsAppearOnlyOnceTheDrawIsDue) {
    fixResult(0, now(), 7);
    const std::string drawId = slotId(0);
    EXPECT_EQ(lastWinners(0, 5), Json::array());
    const Answer before = winner(drawId, 0);
    EXPECT_EQ(before.status, 200);
    EXPECT_TRUE(before.body["result"].is_null());

    setNow(at(2025, 3, 7, 9, 4, 59));
    EXPECT_TRUE(winner(drawId, 0).body["result"].is_null());
    setNow(at(2025, 3, 7, 9, 5, 0));
    EXPECT_EQ(winner(drawId, 0).body["result"]["winningNumber"], "07");

    fixResult(0, now(), 93);
    fixResult(1, now(), 10);
    advance(std::chrono::minutes(5));
    const Json numbers = lastWinners(0, 5);
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers[0]["winningNumber"], "93");
    EXPECT_EQ(numbers[1]["winningNumber"], "07");
    EXPECT_EQ(lastWinners(0, 1).size(), 1u);
    const Json cards = lastWinners(1, 5);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0]["winningNumber"], 10);
    EXPECT_EQ(cards[0]["winnerCard"], "DIAMOND");
    EXPECT_TRUE(winner("2025030709990", 0).body["result"].is_null());
}

TEST_P(DrawTest, SettlementSurvivesRestartsAndPaysOnce) {
    fixResult(0, now(), 21);
    fixResult(1, now(), 2);
    const std::string token = login(kAgent);
    ASSERT_EQ(betNumbers(token, kAgent, "500001", {{"21", 10}}).status, 200);
    ASSERT_EQ(betCards(token, kAgent, "500002", {{2, 10}}).status, 200);

    // Down across three draws; the bet's draw is settled when the server comes back.
    m_server->stop();
    advance(std::chrono::minutes(15));
    restart();
    EXPECT_EQ(balances(kAgent).derirAmountWon, 900);
    EXPECT_EQ(balances(kAgent).pattaAmountWon, 100);
    const Json missed = lastWinners(0, 10);
    ASSERT_EQ(missed.size(), 3u);
    EXPECT_EQ(missed[2]["betId"], "2025030709010");
    EXPECT_EQ(missed[0]["betId"], "2025030709030");

    restart();
    m_server->settleDueDraws();
    advance(std::chrono::minutes(5));
    restart();
    m_server->settleDueDraws();
    EXPECT_EQ(balances(kAgent).derirAmountWon, 900);
    EXPECT_EQ(balances(kAgent).pattaAmountWon, 100);
    EXPECT_EQ(balances(kAgent).coinBalance, 9980);
    EXPECT_EQ(lastWinners(0, 10).size(), 4u);
    EXPECT_EQ(winner("2025030709010", 0).body["result"]["winningAmount"], 900);
}

TEST_P(DrawTest, BetsOfALongOutageAreStillSettled) {
    fixResult(0, now(), 30);
    const std::string token = login(kAgent);
    ASSERT_EQ(betNumbers(token, kAgent, "600001", {{"30", 1}}).status, 200);
    m_server->stop();
    advance(std::chrono::hours(24 * 10));
    restart();
    EXPECT_EQ(balances(kAgent).derirAmountWon, 90);
    EXPECT_EQ(winner("2025030709010", 0).body["result"]["winningNumber"], "30");
}

class RandomDrawTest : public DrawTest {
protected:
    void SetUp() override {
        m_injectResults = false;
        DrawTest::SetUp();
    }
};

TEST_P(RandomDrawTest, DrawnResultsStayInRangeAndCardsMatchTheirFamily) {
    advance(std::chrono::minutes(5 * 60));
    const Json numbers = lastWinners(0, 60);
    ASSERT_EQ(numbers.size(), 60u);
    std::set<std::string> seen;
    for (const auto& n : numbers) {
        const std::string text = n["winningNumber"];
        ASSERT_EQ(text.size(), 2u);
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[0])) &&
                    std::isdigit(static_cast<unsigned char>(text[1])));
        seen.insert(text);
    }
    EXPECT_GT(seen.size(), 1u);
    const char* families[] = {"CHERRY", "HEART", "SPADE", "DIAMOND"};
    for (const auto& c : lastWinners(1, 60)) {
        const int card = c["winningNumber"];
        ASSERT_GE(card, 1);
        ASSERT_LE(card, 12);
        EXPECT_EQ(c["winnerCard"], families[(card - 1) / 3]);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DrawTest, bothEngines(), engineName);
INSTANTIATE_TEST_SUITE_P(Engines, RandomDrawTest, bothEngines(), engineName);

} // namespace
} // namespace vl::server::test
