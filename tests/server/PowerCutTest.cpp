// A power cut, modelled by a VFS that keeps only what SQLite flushed: every bet and transfer that
// was answered before the cut must be in what is left, and the balances there must add up.
#include "PowerCutVfs.h"
#include "ServerFixture.h"

#include <climits>
#include <fstream>
#include <set>
#include <sqlite3.h>
#include <thread>

namespace vl::server::test {
namespace {

struct Sent {
    std::string user;
    std::string key; // bet token or transfer type tag
    std::int64_t amount = 0;
    bool answered = false;
    bool beforeCut = false;
};

// What a database image holds, read with plain SQL.
struct Image {
    std::map<std::string, std::pair<std::string, std::int64_t>> bets;      // token -> (user, points)
    std::map<std::string, std::pair<std::string, std::int64_t>> transfers; // tag -> (sender, amount)
    std::map<std::string, std::int64_t> balances;
};

Image read(const std::filesystem::path& db) {
    Image image;
    if (!std::filesystem::exists(db)) return image;
    sqlite3* h = nullptr;
    EXPECT_EQ(sqlite3_open_v2(db.string().c_str(), &h, SQLITE_OPEN_READWRITE, "unix"), SQLITE_OK);
    const auto query = [h](const char* sql, auto row) {
        sqlite3_stmt* s = nullptr;
        // A table that never reached the disk reads as empty.
        if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) != SQLITE_OK) return;
        while (sqlite3_step(s) == SQLITE_ROW)
            row(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                reinterpret_cast<const char*>(sqlite3_column_text(s, 1)), sqlite3_column_int64(s, 2));
        sqlite3_finalize(s);
    };
    query("SELECT b.token, a.user_name, b.total_points FROM bets b JOIN agents a ON a.id = b.agent_id",
          [&](const char* key, const char* user, std::int64_t n) {
              image.bets[key] = {user, n};
          });
    query("SELECT x.type, a.user_name, x.amount FROM transfers x JOIN agents a ON a.id = x.from_agent",
          [&](const char* key, const char* user, std::int64_t n) {
              image.transfers[key] = {user, n};
          });
    query("SELECT user_name, '', balance FROM agents",
          [&](const char* user, const char*, std::int64_t n) { image.balances[user] = n; });
    sqlite3_close(h);
    return image;
}

class PowerCutTest : public ServerTest {
protected:
    void SetUp() override {
        m_vfs = std::make_unique<PowerCutVfs>();
        ServerTest::SetUp();
    }
    void TearDown() override {
        ServerTest::TearDown();
        m_vfs.reset();
    }

    // Bets and transfers from four clients; the cut is taken once cutAfter answers are in, while
    // the load goes on (or after it, when cutAfter is never reached). Returns the flushed image.
    std::filesystem::path load(int cutAfter, std::vector<Sent>& sent) {
        const std::string agent = login(kAgent);
        const std::string sibling = login(kSibling);
        std::atomic<int> answered{0};
        std::atomic<int> next{0};
        std::atomic<int> finished{0};
        std::vector<std::vector<Sent>> logs(4);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                Client client(m_server->port());
                const bool bets = t < 2;
                const std::string user = t % 2 == 0 ? kAgent : kSibling;
                const std::string& token = t % 2 == 0 ? agent : sibling;
                for (int i = 0; i < 40; ++i) {
                    const int n = next++;
                    Sent s{user, bets ? std::to_string(300000 + n) : "T" + std::to_string(n), 1 + n % 5};
                    const Answer a =
                        bets ? client.post("/agent/placeBet",
                                           {{"agentId", user},
                                            {"agentName", user},
                                            {"token", s.key},
                                            {"betId", slotId(0)},
                                            {"numbersChosen", {{{"number", "33"}, {"points", s.amount}}}},
                                            {"betType", 0}},
                                           token)
                             : client.post("/addTransferable",
                                           {{"transferedFrom", user},
                                            {"transferedTo", t % 2 == 0 ? kSibling : kMaster},
                                            {"amount", s.amount},
                                            {"type", s.key}},
                                           token);
                    s.beforeCut = !m_vfs->isCut();
                    s.answered = a.status == 200 && a.body.value("status", false);
                    if (s.answered) ++answered;
                    logs[t].push_back(s);
                }
                ++finished;
            });
        }
        std::map<std::string, std::string> flushed;
        while (answered < cutAfter && finished < 4)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (answered >= cutAfter) flushed = m_vfs->cut();
        for (auto& t : threads)
            t.join();
        if (!m_vfs->isCut()) flushed = m_vfs->cut();
        for (auto& l : logs)
            sent.insert(sent.end(), l.begin(), l.end());

        const auto dir = m_dir / "after-cut";
        std::filesystem::create_directories(dir);
        for (const auto& [path, content] : flushed) {
            if (std::filesystem::path(path).parent_path() != m_dir) continue;
            std::ofstream(dir / std::filesystem::path(path).filename(), std::ios::binary) << content;
        }
        return dir / "server.db";
    }

    std::unique_ptr<PowerCutVfs> m_vfs;
};

TEST_P(PowerCutTest, EveryChangeAnsweredBeforeTheCutIsOnDiskAndBalancesAddUp) {
    std::vector<Sent> sent;
    const auto db = load(60, sent);
    const Image image = read(db);
    int answeredBefore = 0;
    std::set<std::string> keys;
    for (const auto& s : sent) {
        keys.insert(s.key);
        const auto& held = s.key[0] == 'T' ? image.transfers : image.bets;
        if (s.answered && s.beforeCut) {
            ++answeredBefore;
            ASSERT_TRUE(held.count(s.key)) << s.key << " of " << s.user << " was answered, then lost";
            EXPECT_EQ(held.at(s.key).second, s.amount) << s.key;
        }
        if (!s.answered) {
            EXPECT_FALSE(held.count(s.key)) << s.key << " was refused, yet kept";
        }
    }
    EXPECT_GE(answeredBefore, 60);
    // Every bet and transfer left was sent, and it and the balance debit went together.
    std::map<std::string, std::int64_t> spent;
    for (const auto& held : {image.bets, image.transfers})
        for (const auto& [key, who] : held) {
            EXPECT_TRUE(keys.count(key)) << key;
            spent[who.first] += who.second;
        }
    EXPECT_EQ(image.balances.at(kAgent), 10000 - spent[kAgent]);
    EXPECT_EQ(image.balances.at(kSibling), 10000 - spent[kSibling]);
    EXPECT_EQ(image.balances.at(kMaster), 100000);
    // The server starts on what was left and reads the same balances.
    ServerOptions o = options();
    o.dbPath = db.string();
    EXPECT_EQ(Server(o).balances(kAgent)->coinBalance, image.balances.at(kAgent));
}

// The same load without a flush at each commit loses answered bets: the cut really drops what was
// not flushed, so the test above would see a server that answers too early.
class PowerCutWithoutFlushTest : public PowerCutTest {
protected:
    PowerCutWithoutFlushTest() { m_fullSync = false; }
};

TEST_P(PowerCutWithoutFlushTest, AnsweredBetsAreLost) {
    restart();
    std::vector<Sent> sent;
    const Image image = read(load(INT_MAX, sent));
    int lost = 0;
    for (const auto& s : sent)
        if (s.answered && !(s.key[0] == 'T' ? image.transfers : image.bets).count(s.key)) ++lost;
    EXPECT_GT(lost, 0);
    // What was flushed did survive: the agents, checkpointed when the server restarted.
    EXPECT_EQ(image.balances.count(kAgent), 1u);
}

INSTANTIATE_TEST_SUITE_P(Engines, PowerCutTest, ::testing::Values(Engine::Sqlite), engineName);
INSTANTIATE_TEST_SUITE_P(Engines, PowerCutWithoutFlushTest, ::testing::Values(Engine::Sqlite), engineName);

} // namespace
} // namespace vl::server::test
