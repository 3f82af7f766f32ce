#include "ServerFixture.h"

namespace vl::server::test {
namespace {

class SchemaTest : public ServerTest {};

TEST_P(SchemaTest, ADatabaseOfTheFirstVersionIsUpgradedOnStartAndKeepsItsData) {
    EXPECT_EQ(sql("SELECT MAX(version) FROM schema_migrations"), "2");
    const std::string token = login(kAgent);
    ASSERT_EQ(betNumbers(token, kAgent, "111111", {{"07", 10}}).status, 200);

    // Back to what the first version had: no record of the request or its answer.
    m_client.reset();
    m_server.reset();
    sql("ALTER TABLE bets DROP COLUMN request_digest");
    sql("ALTER TABLE bets DROP COLUMN answer");
    sql("DELETE FROM schema_migrations WHERE version = 2");
    startServer();

    EXPECT_EQ(sql("SELECT MAX(version) FROM schema_migrations"), "2");
    EXPECT_EQ(sql("SELECT COUNT(*) FROM schema_migrations"), "2");
    const std::string again = login(kAgent);
    EXPECT_EQ(balances(kAgent).coinBalance, 9990);
    // A bet from before the upgrade has no answer to repeat: its token stays refused.
    EXPECT_EQ(betNumbers(again, kAgent, "111111", {{"07", 10}}).status, 409);
    const Answer fresh = betNumbers(again, kAgent, "111112", {{"08", 20}});
    ASSERT_EQ(fresh.status, 200);
    EXPECT_EQ(betNumbers(again, kAgent, "111112", {{"08", 20}}).body, fresh.body);
    EXPECT_EQ(balances(kAgent).coinBalance, 9970);

    // Starting again changes nothing more.
    restart();
    EXPECT_EQ(sql("SELECT COUNT(*) FROM schema_migrations"), "2");
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemaTest, bothEngines(), engineName);

} // namespace
} // namespace vl::server::test
