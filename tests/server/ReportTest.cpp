#include "ServerFixture.h"

namespace vl::server::test {
namespace {

class ReportTest : public ServerTest {
protected:
    Answer tokenReport(const std::string& agent, const char* from, const char* to, int betType,
                       const std::string& token) {
        return m_client->post("/getAgentTokenDetails",
                              {{"agentId", agent}, {"fromDate", from}, {"toDate", to}, {"betType", betType}},
                              token);
    }
    Answer dayReport(const char* day, int betType, const std::string& token) {
        return m_client->post("/betOnParticularDate", {{"createdAt", day}, {"betType", betType}}, token);
    }
    static std::vector<std::string> tokens(const Json& result) {
        std::vector<std::string> out;
        if (result.is_array())
            for (const auto& r : result)
                out.push_back(r["token"]);
        return out;
    }
};

TEST_P(ReportTest, AllAgentsListsTheCallerThenTheAgentsBelowIt) {
    const Answer top = m_client->get("/getAllAgents", login(kMaster));
    ASSERT_EQ(top.status, 200);
    EXPECT_EQ(top.body["data"], Json::parse(R"([{"userName":"VL00101058"},{"userName":"VL00101059"},
        {"userName":"VL00101060"},{"userName":"VL00101061"},{"userName":"VL00101062"}])"));
    const Answer leaf = m_client->get("/getAllAgents", login(kAgent));
    EXPECT_EQ(leaf.body["data"], Json::parse(R"([{"userName":"VL00101059"}])"));
}

TEST_P(ReportTest, TokenReportCoversWholeDaysOfVisibleAgents) {
    const std::string agent = login(kAgent);
    setNow(at(2025, 3, 8, 23, 59, 0));
    ASSERT_EQ(betNumbers(agent, kAgent, "700001", {{"01", 10}}).status, 200);
    setNow(at(2025, 3, 9, 0, 0, 0));
    ASSERT_EQ(betNumbers(agent, kAgent, "700002", {{"02", 20}, {"03", 5}}).status, 200);
    ASSERT_EQ(betCards(agent, kAgent, "700003", {{3, 10}}).status, 200);
    setNow(at(2025, 3, 10, 23, 59, 59));
    ASSERT_EQ(betNumbers(agent, kAgent, "700004", {{"04", 10}}).status, 200);
    setNow(at(2025, 3, 11, 0, 0, 0));
    ASSERT_EQ(betNumbers(agent, kAgent, "700005", {{"05", 10}}).status, 200);

    const Answer own = tokenReport(kAgent, "09-Mar-2025", "10-Mar-2025", 0, agent);
    ASSERT_EQ(own.status, 200);
    EXPECT_EQ(tokens(own.body["result"]), (std::vector<std::string>{"700002", "700004"}));
    EXPECT_EQ(own.body["result"][0]["numbersChosen"].size(), 2u);
    EXPECT_EQ(tokens(tokenReport(kAgent, "09-Mar-2025", "09-Mar-2025", 1, agent).body["result"]),
              (std::vector<std::string>{"700003"}));
    EXPECT_EQ(tokens(tokenReport(kAgent, "08-MAR-2025", "11-mar-2025", 0, agent).body["result"]).size(), 4u);
    EXPECT_TRUE(tokenReport(kAgent, "11-Mar-2025", "09-Mar-2025", 0, agent).body["result"].is_null());

    // The parent reads it too; a sibling and the agent itself upwards are refused.
    EXPECT_EQ(
        tokens(tokenReport(kAgent, "09-Mar-2025", "10-Mar-2025", 0, login(kMaster)).body["result"]).size(),
        2u);
    const Answer sibling = tokenReport(kAgent, "09-Mar-2025", "10-Mar-2025", 0, login(kSibling));
    EXPECT_EQ(sibling.status, 403);
    EXPECT_EQ(sibling.body["status"], false);
    EXPECT_EQ(tokenReport(kMaster, "09-Mar-2025", "10-Mar-2025", 0, agent).status, 403);
    EXPECT_EQ(tokenReport("VL00000000", "09-Mar-2025", "10-Mar-2025", 0, agent).status, 404);

    for (const char* bad : {"7-Mar-2025", "07 Mar 2025", "31-Feb-2025", "07-Mrz-2025", ""}) {
        SCOPED_TRACE(bad);
        const Answer a = tokenReport(kAgent, bad, "10-Mar-2025", 0, agent);
        EXPECT_EQ(a.status, 400);
        EXPECT_TRUE(a.body["message"].is_string());
    }
}

TEST_P(ReportTest, DayReportListsStakesWithWinningsForTheCallersTree) {
    fixResult(0, now(), 42);
    const std::string agent = login(kAgent);
    const std::string sibling = login(kSibling);
    ASSERT_EQ(betNumbers(agent, kAgent, "800001", {{"42", 10}, {"B2", 1}, {"13", 3}}).status, 200);
    ASSERT_EQ(betNumbers(sibling, kSibling, "800002", {{"42", 1}}).status, 200);
    advance(std::chrono::minutes(5));

    const Answer own = dayReport("07 Mar 2025", 0, agent);
    ASSERT_EQ(own.status, 200);
    ASSERT_EQ(tokens(own.body["result"]), (std::vector<std::string>{"800001"}));
    const Json& entries = own.body["result"][0]["numbersChosen"];
    EXPECT_EQ(entries[0]["winningAmount"], 900);
    EXPECT_EQ(entries[1]["winningAmount"], 9);
    EXPECT_EQ(entries[2]["winningAmount"], 0);
    EXPECT_EQ(own.body["result"][0]["agentId"], kAgent);

    EXPECT_EQ(tokens(dayReport("07 Mar 2025", 0, login(kMaster)).body["result"]),
              (std::vector<std::string>{"800001", "800002"}));
    EXPECT_TRUE(dayReport("08 Mar 2025", 0, agent).body["result"].is_null());
    EXPECT_TRUE(dayReport("07 Mar 2025", 1, agent).body["result"].is_null());
    EXPECT_EQ(dayReport("07-Mar-2025", 0, agent).status, 400);
}

TEST_P(ReportTest, TokenLookupFindsOnlyTicketsOfTheCallersTree) {
    const std::string agent = login(kAgent);
    ASSERT_EQ(betNumbers(agent, kAgent, "900001", {{"07", 10}}).status, 200);
    auto lookup = [&](const std::string& token) {
        return m_client->post("/getTokenDetails", {{"token", "900001"}, {"betType", 0}}, token);
    };
    EXPECT_EQ(tokens(lookup(agent).body["result"]), (std::vector<std::string>{"900001"}));
    EXPECT_EQ(tokens(lookup(login(kMaster)).body["result"]), (std::vector<std::string>{"900001"}));
    const Answer foreign = lookup(login(kSibling));
    EXPECT_EQ(foreign.status, 200);
    EXPECT_TRUE(foreign.body["result"].is_null());
    EXPECT_TRUE(m_client->post("/getTokenDetails", {{"token", "000000"}, {"betType", 0}}, agent)
                    .body["result"]
                    .is_null());
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportTest, bothEngines(), engineName);

} // namespace
} // namespace vl::server::test
