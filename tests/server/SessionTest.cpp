#include "ServerFixture.h"

namespace vl::server::test {
namespace {

class SessionTest : public ServerTest {};

void expectAgentRecord(const Json& agent) {
    ASSERT_TRUE(agent.is_object()) << agent.dump();
    for (const char* key : {"userName", "role", "_id", "pin", "token"})
        EXPECT_TRUE(agent[key].is_string()) << key << " in " << agent.dump();
    for (const char* key : {"coinBalance", "amountWon", "derirAmountWon", "pattaAmountWon"})
        EXPECT_TRUE(agent[key].is_number_integer()) << key << " in " << agent.dump();
}

TEST_P(SessionTest, ProbeOfBasePathAnswersStatus) {
    const Answer a = m_client->get("");
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body["status"], true);
}

TEST_P(SessionTest, LoginAnswersFullRecordWithPinAndFreshToken) {
    const Answer a = m_client->post("/agent/login", {{"userName", kMaster}, {"password", kPassword}});
    ASSERT_EQ(a.status, 200);
    EXPECT_EQ(a.body["isAuth"], true);
    const Json& agent = a.body["agent"];
    expectAgentRecord(agent);
    EXPECT_EQ(agent["userName"], kMaster);
    EXPECT_EQ(agent["pin"], kPin);
    EXPECT_EQ(agent["coinBalance"], 100000);
    EXPECT_GE(agent["token"].get<std::string>().size(), 32u);
}

TEST_P(SessionTest, LoginRefusals) {
    struct Case {
        const char* name;
        Json body;
        int status;
    };
    const Case cases[] = {
        {"wrong password", {{"userName", kMaster}, {"password", "nope"}}, 401},
        {"unknown account", {{"userName", "VL99999999"}, {"password", kPassword}}, 401},
        {"empty password", {{"userName", kMaster}, {"password", ""}}, 401},
        {"password missing", {{"userName", kMaster}}, 400},
        {"password not text", {{"userName", kMaster}, {"password", 1234}}, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer a = m_client->post("/agent/login", c.body);
        EXPECT_EQ(a.status, c.status);
        EXPECT_NE(a.body.value("isAuth", false), true);
        EXPECT_TRUE(a.body["message"].is_string());
    }
}

TEST_P(SessionTest, NewLoginRetiresThePreviousToken) {
    const std::string first = login(kAgent);
    // Used once while current, so the server already knows it as current when the second login comes.
    ASSERT_EQ(m_client->post("/agent/getAgent", {{"userName", kAgent}}, first).body["agent"]["token"], first);
    const std::string second = login(kAgent);
    ASSERT_NE(first, second);

    // The old terminal's token check gets a record without token or PIN, which logs it out.
    const Answer old = m_client->post("/agent/getAgent", {{"userName", kAgent}}, first);
    EXPECT_EQ(old.body["status"], true);
    EXPECT_EQ(old.body["agent"]["token"], "");
    EXPECT_EQ(old.body["agent"]["pin"], "");

    const Answer current = m_client->post("/agent/getAgent", {{"userName", kAgent}}, second);
    EXPECT_EQ(current.body["status"], true);
    expectAgentRecord(current.body["agent"]);
    EXPECT_EQ(current.body["agent"]["token"], second);
    EXPECT_EQ(current.body["agent"]["pin"], kPin);

    // Anything beyond that read is refused for the retired token.
    const Answer bet = betNumbers(first, kAgent, "123456", {{"07", 10}});
    EXPECT_EQ(bet.status, 401);
    EXPECT_EQ(bet.body["status"], false);
    EXPECT_EQ(balances(kAgent).coinBalance, 10000);
}

TEST_P(SessionTest, AgentEndpointsRefuseMissingOrUnknownTokens) {
    const std::string token = login(kAgent);
    const Json bodies[] = {
        {{"path", "/agent/getAgent"}, {"body", {{"userName", kAgent}}}},
        {{"path", "/agent/update"},
         {"body", {{"userName", kAgent}, {"coinBalance", 1}, {"derirAmountWon", 0}, {"pattaAmountWon", 0}}}},
        {{"path", "/agent/placeBet"}, {"body", Json::object()}},
        {{"path", "/bet/getCoinDetails"},
         {"body", {{"userName", kAgent}, {"betType", 0}, {"isRecieved", false}}}},
        {{"path", "/addTransferable"}, {"body", Json::object()}},
        {{"path", "/getAllTransferables"}, {"body", {{"transferedTo", kAgent}}}},
        {{"path", "/deleteTransferable"}, {"body", {{"ids", Json::array()}, {"type", 0}}}},
        {{"path", "/getAgentTokenDetails"}, {"body", Json::object()}},
        {{"path", "/betOnParticularDate"}, {"body", Json::object()}},
        {{"path", "/getTokenDetails"}, {"body", {{"token", "123456"}, {"betType", 0}}}}};
    for (const auto& c : bodies) {
        const std::string path = c["path"];
        SCOPED_TRACE(path);
        for (const std::string& bad : std::vector<std::string>{"", "not-a-token", token + "0"}) {
            const Answer a = m_client->post(path, c["body"], bad);
            EXPECT_EQ(a.status, 401);
            EXPECT_EQ(a.body["status"], false);
            EXPECT_TRUE(a.body["message"].is_string());
        }
    }
    EXPECT_EQ(m_client->get("/getAllAgents").status, 401);
    EXPECT_EQ(m_client->get("/getAllAgents", token).status, 200);
}

TEST_P(SessionTest, ReadingAnotherAgentsRecordIsRefused) {
    const std::string token = login(kMaster);
    for (const char* path : {"/agent/getAgent", "/bet/getCoinDetails"}) {
        SCOPED_TRACE(path);
        const Answer a =
            m_client->post(path, {{"userName", kAgent}, {"betType", 0}, {"isRecieved", false}}, token);
        EXPECT_EQ(a.status, 403);
        EXPECT_EQ(a.body["status"], false);
        EXPECT_FALSE(a.body.contains("agent"));
    }
}

TEST_P(SessionTest, TakeAcceptsOnlyAMoveOfWinningsIntoTheBalance) {
    // Winnings of 900 (10 on the drawn 47) and 50 (5 on the drawn card 4) wait to be taken.
    fixResult(0, now(), 47);
    fixResult(1, now(), 4);
    const std::string token = login(kAgent);
    ASSERT_EQ(betNumbers(token, kAgent, "111111", {{"47", 10}}).status, 200);
    ASSERT_EQ(betCards(token, kAgent, "222222", {{4, 5}}).status, 200);
    advance(std::chrono::minutes(5));
    m_server->settleDueDraws();
    const AgentBalances before = balances(kAgent);
    ASSERT_EQ(before.coinBalance, 9985);
    ASSERT_EQ(before.derirAmountWon, 900);
    ASSERT_EQ(before.pattaAmountWon, 50);

    struct Case {
        const char* name;
        std::int64_t coin, derir, patta;
    };
    const Case refused[] = {
        {"balance raised without winnings", 10985, 900, 50},
        {"balance raised beyond the winnings moved", 10886, 0, 50},
        {"winnings raised", 9985, 901, 50},
        {"winnings below zero", 10935, -50, 50},
        {"balance below zero", -1, 900, 50},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const Answer a = m_client->post("/agent/update",
                                        {{"userName", kAgent},
                                         {"coinBalance", c.coin},
                                         {"derirAmountWon", c.derir},
                                         {"pattaAmountWon", c.patta}},
                                        token);
        EXPECT_NE(a.status, 200);
        EXPECT_EQ(a.body["status"], false);
        const AgentBalances after = balances(kAgent);
        EXPECT_EQ(after.coinBalance, before.coinBalance);
        EXPECT_EQ(after.derirAmountWon, before.derirAmountWon);
        EXPECT_EQ(after.pattaAmountWon, before.pattaAmountWon);
    }

    const Answer other = m_client->post(
        "/agent/update",
        {{"userName", kSibling}, {"coinBalance", 0}, {"derirAmountWon", 0}, {"pattaAmountWon", 0}}, token);
    EXPECT_EQ(other.status, 403);
    const Answer real = m_client->post(
        "/agent/update",
        {{"userName", kAgent}, {"coinBalance", 10885.0}, {"derirAmountWon", 0}, {"pattaAmountWon", 50}},
        token);
    EXPECT_EQ(real.status, 400) << "balances travel as JSON integers";

    // The Zozuv 100 take, then the Duzir Oviri take.
    Answer a = m_client->post(
        "/agent/update",
        {{"userName", kAgent}, {"coinBalance", 10885}, {"derirAmountWon", 0}, {"pattaAmountWon", 50}}, token);
    ASSERT_EQ(a.status, 200);
    expectAgentRecord(a.body["data"]);
    EXPECT_EQ(a.body["data"]["coinBalance"], 10885);
    EXPECT_EQ(a.body["data"]["derirAmountWon"], 0);
    EXPECT_EQ(a.body["data"]["pattaAmountWon"], 50);
    a = m_client->post(
        "/agent/update",
        {{"userName", kAgent}, {"coinBalance", 10935}, {"derirAmountWon", 0}, {"pattaAmountWon", 0}}, token);
    ASSERT_EQ(a.status, 200);
    EXPECT_EQ(a.body["data"]["coinBalance"], 10935);
    EXPECT_EQ(balances(kAgent).coinBalance, 10935);
}

TEST_P(SessionTest, TakeFromAnOlderRecordKeepsCreditsMadeMeanwhile) {
    fixResult(0, now(), 47);
    const std::string token = login(kAgent);
    ASSERT_EQ(betNumbers(token, kAgent, "111111", {{"47", 10}}).status, 200); // 9990, wins 900
    advance(std::chrono::minutes(5));
    m_server->settleDueDraws();
    // 100 points arrive from the parent while the terminal still holds 9990 + 900 to take.
    const std::string parent = login(kMaster);
    const Answer sent = m_client->post(
        "/addTransferable",
        {{"transferedTo", kAgent}, {"transferedFrom", kMaster}, {"amount", 100}, {"type", "P"}}, parent);
    ASSERT_EQ(sent.body["status"], true);
    const std::string id = sent.body["transfer"]["_id"];
    ASSERT_EQ(m_client->post("/deleteTransferable", {{"ids", {id}}, {"type", 0}}, token).status, 200);
    ASSERT_EQ(balances(kAgent).coinBalance, 10090);

    const Answer a = m_client->post(
        "/agent/update",
        {{"userName", kAgent}, {"coinBalance", 10890}, {"derirAmountWon", 0}, {"pattaAmountWon", 0}}, token);
    ASSERT_EQ(a.status, 200);
    EXPECT_EQ(a.body["data"]["coinBalance"], 10990);
    EXPECT_EQ(balances(kAgent).coinBalance, 10990);
    EXPECT_EQ(balances(kAgent).derirAmountWon, 0);
}

TEST_P(SessionTest, BadInputGetsA4xxWithMessageAndChangesNothing) {
    const std::string token = login(kAgent);
    struct Case {
        const char* name;
        const char* path;
        std::string body;
        int status;
    };
    const Case cases[] = {
        {"not JSON", "/agent/placeBet", "{\"agentId\": ", 400},
        {"JSON array", "/agent/placeBet", "[1, 2]", 400},
        {"JSON text", "/agent/login", "\"hello\"", 400},
        {"empty body", "/getLastWinners", "", 400},
        {"betType as text", "/getLastWinners", R"({"betType": "0", "count": 5})", 400},
        {"betType out of range", "/getLastWinners", R"({"betType": 2, "count": 5})", 400},
        {"count missing", "/getLastWinners", R"({"betType": 0})", 400},
        {"points as text", "/agent/placeBet",
         R"({"agentId":"VL00101059","agentName":"VL00101059","token":"123456","betId":"x","betType":0,
             "numbersChosen":[{"number":"07","points":"10"}]})",
         400},
        {"entry not an object", "/agent/placeBet",
         R"({"agentId":"VL00101059","agentName":"VL00101059","token":"123456","betId":"x","betType":0,
             "numbersChosen":[7]})",
         400},
        {"ids not a list", "/deleteTransferable", R"({"ids": "1", "type": 0})", 400},
        {"id not an id", "/deleteTransferable", R"({"ids": ["1x"], "type": 0})", 400},
        {"huge number", "/addTransferable",
         R"({"transferedTo":"VL00101060","transferedFrom":"VL00101059","amount":1e400,"type":"P"})", 400},
        {"unknown path", "/agent/nothing", "{}", 404},
        {"body over 1 MB", "/agent/placeBet", "{\"pad\": \"" + std::string(1100000, 'x') + "\"}", 413},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer a = m_client->postText(c.path, c.body, token);
        EXPECT_EQ(a.status, c.status);
        EXPECT_EQ(a.body["status"], false);
        EXPECT_TRUE(a.body["message"].is_string()) << a.body.dump();
    }
    EXPECT_EQ(m_client->get("/agent/placeBet", token).status, 404);
    EXPECT_EQ(balances(kAgent).coinBalance, 10000);
    EXPECT_EQ(m_client->get("").status, 200);
}

TEST_P(SessionTest, SeedingAgainKeepsBalancesAndUpdatesCredentials) {
    const std::string token = login(kAgent);
    ASSERT_EQ(betNumbers(token, kAgent, "123456", {{"07", 100}}).status, 200);
    const SeedReport again = m_server->seedDemo("pw-new", "9876");
    EXPECT_EQ(again.created, 0);
    EXPECT_EQ(again.updated, 5);
    EXPECT_EQ(balances(kAgent).coinBalance, 9900);
    EXPECT_EQ(m_client->post("/agent/login", {{"userName", kAgent}, {"password", kPassword}}).body["isAuth"],
              false);
    const Answer a = m_client->post("/agent/login", {{"userName", kAgent}, {"password", "pw-new"}});
    EXPECT_EQ(a.body["isAuth"], true);
    EXPECT_EQ(a.body["agent"]["pin"], "9876");
}

INSTANTIATE_TEST_SUITE_P(Engines, SessionTest, bothEngines(), engineName);

} // namespace
} // namespace vl::server::test
