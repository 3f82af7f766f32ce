/*
 * Checks coin transfers between agents through the HTTP endpoints. Sending takes the coins from
 * the sender at once and leaves a pending entry that both sides can list. Settling ends that
 * entry: the receiver takes the coins or rejects them, or the sender withdraws them, and rejecting
 * and withdrawing both pay the sender back. The token on the request decides which side is acting,
 * so each test logs in both agents first and passes the matching token. Balances are then read
 * back to show that no coin is lost or paid twice.
 */
#include "ServerFixture.h"

namespace vl::server::test {
namespace {

class TransferTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        m_sender = login(kAgent);
        m_receiver = login(kSibling);
    }
    // Goes from kAgent with kAgent's own token, so tests that need another sender or a malformed
    // body post directly instead.
    Answer send(std::int64_t amount, const std::string& to = kSibling) {
        return m_client->post("/addTransferable",
                              {{"transferedTo", to},
                               {"transferedFrom", kAgent},
                               {"amount", amount},
                               {"type", "P"},
                               {"status", "transfered"}},
                              m_sender);
    }
    // The id returned here is what settle() takes. EXPECT is used because ASSERT cannot be used in
    // a function that returns a value.
    std::string sendId(std::int64_t amount) {
        const Answer a = send(amount);
        EXPECT_EQ(a.body["status"], true) << a.body.dump();
        return a.body["transfer"]["_id"];
    }
    // Type 0 completes or cancels depending on the token: the receiver takes the coins in, the
    // sender withdraws them. Type 1 is the receiver's rejection.
    Answer settle(const std::vector<std::string>& ids, int type, const std::string& token) {
        return m_client->post("/deleteTransferable", {{"ids", ids}, {"type", type}}, token);
    }
    // The key picks the side to filter on, "transferedTo" for incoming and "transferedFrom" for
    // outgoing, and the token must belong to the user named.
    Json list(const char* key, const std::string& user, const std::string& token) {
        const Answer a = m_client->post("/getAllTransferables", {{key, user}}, token);
        EXPECT_EQ(a.status, 200);
        return a.body;
    }
    std::string m_sender;
    std::string m_receiver;
};

TEST_P(TransferTest, SendingDebitsAtOnceAndListsForBothSides) {
    const Answer a = send(250);
    ASSERT_EQ(a.status, 200);
    EXPECT_EQ(a.body["status"], true);
    EXPECT_TRUE(a.body["message"].is_string());
    EXPECT_EQ(a.body["agent"]["coinBalance"], 9750);
    EXPECT_EQ(a.body["agent"]["userName"], kAgent);
    // The receiver's balance stays at 10000 until it accepts, while the sender is already down to
    // 10000 - 250 = 9750.
    EXPECT_EQ(balances(kSibling).coinBalance, 10000);

    const Json incoming = list("transferedTo", kSibling, m_receiver);
    ASSERT_TRUE(incoming.is_array());
    ASSERT_EQ(incoming.size(), 1u);
    EXPECT_TRUE(incoming[0]["_id"].is_string());
    EXPECT_EQ(incoming[0]["transferedFrom"], kAgent);
    EXPECT_EQ(incoming[0]["transferedTo"], kSibling);
    EXPECT_EQ(incoming[0]["amount"], 250);
    EXPECT_EQ(incoming[0]["type"], "P");
    // Both sides must see the identical entry, yet it must not show up as incoming for the agent
    // who sent it.
    EXPECT_EQ(list("transferedFrom", kAgent, m_sender), incoming);
    EXPECT_EQ(list("transferedTo", kAgent, m_sender), Json::array());
}

TEST_P(TransferTest, SendingRefusals) {
    struct Case {
        const char* name;
        Json body;
        int status;
    };
    // The amount is passed as Json so that rows can hold text or a fraction as well as whole
    // numbers.
    auto body = [](Json amount, const char* to, const char* from) {
        return Json{{"transferedTo", to}, {"transferedFrom", from}, {"amount", amount}, {"type", "P"}};
    };
    // Wrongly typed amounts give 400, while well-typed but unacceptable values give 422. 10001 is
    // one coin more than the opening 10000, the smallest amount that must fail for lack of funds.
    const Case cases[] = {
        {"amount 0", body(0, kSibling, kAgent), 422},
        {"negative amount", body(-5, kSibling, kAgent), 422},
        {"amount above the balance", body(10001, kSibling, kAgent), 409},
        {"unknown receiver", body(10, "VL00000000", kAgent), 404},
        {"own account", body(10, kAgent, kAgent), 422},
        {"sending for another agent", body(10, kSibling, kMaster), 403},
        {"amount as text", body("10", kSibling, kAgent), 400},
        {"fractional amount", body(10.5, kSibling, kAgent), 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer a = m_client->post("/addTransferable", c.body, m_sender);
        EXPECT_EQ(a.status, c.status);
        EXPECT_EQ(a.body["status"], false);
        EXPECT_TRUE(a.body["message"].is_string());
    }
    // Eight refusals must leave no trace: no debit from either possible sender and no pending
    // entry for the receiver.
    EXPECT_EQ(balances(kAgent).coinBalance, 10000);
    EXPECT_EQ(balances(kMaster).coinBalance, 100000);
    EXPECT_EQ(list("transferedTo", kSibling, m_receiver), Json::array());
}

TEST_P(TransferTest, ReceivingCreditsTheReceiverOnce) {
    const std::string a = sendId(100);
    const std::string b = sendId(50);
    const Answer first = settle({a, b}, 0, m_receiver);
    ASSERT_EQ(first.status, 200);
    ASSERT_EQ(first.body["deletedTransferables"].size(), 2u);
    // The settled entries come back in the order the ids were given.
    EXPECT_EQ(first.body["deletedTransferables"][0]["amount"], 100);
    EXPECT_EQ(first.body["deletedTransferables"][1]["amount"], 50);
    EXPECT_EQ(balances(kSibling).coinBalance, 10150);
    EXPECT_EQ(list("transferedTo", kSibling, m_receiver), Json::array());

    // A terminal still holding the old selection receives nothing more.
    const Answer again = settle({a, b}, 0, m_receiver);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["deletedTransferables"], Json::array());
    // The sender cannot withdraw what has already been received, which would otherwise return
    // coins the receiver also holds.
    EXPECT_EQ(settle({a}, 0, m_sender).body["deletedTransferables"], Json::array());
    EXPECT_EQ(settle({}, 0, m_receiver).status, 200);
    // Final state after every repeat: 10000 + 150 for the receiver and 10000 - 150 for the sender.
    EXPECT_EQ(balances(kSibling).coinBalance, 10150);
    EXPECT_EQ(balances(kAgent).coinBalance, 9850);
}

TEST_P(TransferTest, RejectingAndWithdrawingRefundTheSender) {
    const std::string rejected = sendId(100);
    const std::string withdrawn = sendId(40);
    EXPECT_EQ(balances(kAgent).coinBalance, 9860);

    // The rejection returns 100 to the sender, 9860 to 9960, and the receiver's balance never
    // moves.
    Answer a = settle({rejected}, 1, m_receiver);
    EXPECT_EQ(a.body["status"], true);
    EXPECT_EQ(balances(kAgent).coinBalance, 9960);
    EXPECT_EQ(balances(kSibling).coinBalance, 10000);

    // The same type 0 that receives for the other side withdraws here, because the token is the
    // sender's. The last 40 brings the balance back to 10000.
    a = settle({withdrawn}, 0, m_sender);
    EXPECT_EQ(a.body["status"], true);
    EXPECT_EQ(a.body["agent"]["coinBalance"], 10000);
    EXPECT_EQ(list("transferedFrom", kAgent, m_sender), Json::array());
    // Neither can be received afterwards.
    EXPECT_EQ(settle({rejected, withdrawn}, 0, m_receiver).body["deletedTransferables"], Json::array());
    EXPECT_EQ(balances(kSibling).coinBalance, 10000);
}

TEST_P(TransferTest, OnlyTheTwoSidesMaySettleAndOnlyTheirOwnWay) {
    const std::string id = sendId(100);
    const std::string outsider = login(kMaster);
    // A third agent, even the sender's parent, settles nothing; the sender cannot reject its own.
    EXPECT_EQ(settle({id}, 0, outsider).body["deletedTransferables"], Json::array());
    EXPECT_EQ(settle({id}, 1, outsider).body["deletedTransferables"], Json::array());
    EXPECT_EQ(settle({id}, 1, m_sender).body["deletedTransferables"], Json::array());
    // The refused attempts above answer with an empty list rather than an error, so the entry is
    // checked to be still pending.
    EXPECT_EQ(list("transferedTo", kSibling, m_receiver).size(), 1u);
    EXPECT_EQ(balances(kMaster).coinBalance, 100000);

    // Bad requests do get an error status: an unknown type, another agent's list, and a list
    // request that names no side.
    EXPECT_EQ(settle({id}, 2, m_receiver).status, 400);
    const Answer foreign = m_client->post("/getAllTransferables", {{"transferedTo", kSibling}}, outsider);
    EXPECT_EQ(foreign.status, 403);
    EXPECT_EQ(foreign.body["status"], false);
    EXPECT_EQ(m_client->post("/getAllTransferables", Json::object(), m_receiver).status, 400);
}

// Runs every test above once per engine; without an instantiation, TEST_P bodies do not run.
INSTANTIATE_TEST_SUITE_P(Engines, TransferTest, bothEngines(), engineName);

} // namespace
} // namespace vl::server::test
