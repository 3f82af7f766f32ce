// The number game's results, winnings, blinking and take against a
// scripted server.
#include "NumberGameFixture.h"

#include <QCoroTask>
#include <QTest>

using namespace vl;
using namespace numbertest;

namespace {
const std::string winnersPath = "/getLastWinners";
const std::string coinPath = "/bet/getCoinDetails";

std::string coinAnswer(double balance, double derirWon) {
    return R"({"status":true,"agent":)" + vltest::agentJson("VL00101058", balance, derirWon, 3, "tok-2") +
           "}";
}
} // namespace

class TestNumberResults : public QObject {
    Q_OBJECT

private slots:
    void lastWinners_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("winners");
        QTest::addColumn<int>("latest");
        QTest::addColumn<bool>("logged");
        QTest::newRow("texts") << 200 << R"({"result":[{"winningNumber":"07"},{"winningNumber":"93"}]})"
                               << QStringList{"07", "93"} << 7 << false;
        QTest::newRow("double zero") << 200 << R"({"result":[{"winningNumber":"00"},{"winningNumber":"41"}]})"
                                     << QStringList{"00", "41"} << 0 << false;
        QTest::newRow("numbers") << 200 << R"({"result":[{"winningNumber":5},{"winningNumber":12}]})"
                                 << QStringList{"5", "12"} << 5 << false;
        QTest::newRow("none yet") << 200 << R"({"result":[]})" << QStringList{} << 0 << false;
        QTest::newRow("not 200") << 500 << R"({"result":[{"winningNumber":"07"}]})" << QStringList{} << 0
                                 << false;
        QTest::newRow("not json") << 200 << "<html>" << QStringList{} << 0 << true;
        // 2^32 + 7 would be cut to 7 if it were narrowed to an int.
        QTest::newRow("beyond an int") << 200 << R"({"result":[{"winningNumber":4294967303}]})"
                                       << QStringList{"4294967303"} << 0 << true;
        QTest::newRow("first not a number")
            << 200 << R"({"result":[{"winningNumber":"x7"}]})" << QStringList{"x7"} << 0 << true;
    }
    void lastWinners() {
        QFETCH(int, status);
        QFETCH(QString, reply);
        QFETCH(QStringList, winners);
        QFETCH(int, latest);
        QFETCH(bool, logged);
        NumberGame g;
        // A first answer fills the fields; each call empties them first.
        g.server().onJson(winnersPath, "{\"result\":[{\"winningNumber\":\"66\"}]}");
        g.server().onJson(winnersPath, reply.toStdString(), status);
        QCoro::waitFor(g.results->getLastWinners());
        QCOMPARE(g.results->latestWinningNumber.get(), 66);
        g.server().clearRequests();
        vltest::ConsoleCapture console;
        QCoro::waitFor(g.results->getLastWinners());
        QCOMPARE(g.results->lastWinners.get(), winners);
        QCOMPARE(g.results->latestWinningNumber.get(), latest);
        QCOMPARE(console.lines.size(), logged ? 1 : 0);

        const auto sent = g.server().requestsTo(winnersPath);
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(sent[0].body, R"({"betType":0,"count":5})");
        QCOMPARE(sent[0].header("content-type"), "application/json");
        QCOMPARE(sent[0].header("accept"), "application/json");
        QVERIFY(!sent[0].hasHeader("authorization"));
    }

    void winnings_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("won");
        QTest::addColumn<bool>("blinks");
        QTest::newRow("winnings wait")
            << QString::fromStdString(coinAnswer(500, 15)) << 500.0 << 15.0 << true;
        QTest::newRow("nothing won") << QString::fromStdString(coinAnswer(500, 0)) << 500.0 << 0.0 << false;
        QTest::newRow("status false") << R"({"status":false})" << 1000.0 << 0.0 << false;
        QTest::newRow("garbage") << R"({"status":1})" << 1000.0 << 0.0 << false;
    }
    void winnings() {
        QFETCH(QString, reply);
        QFETCH(double, balance);
        QFETCH(double, won);
        QFETCH(bool, blinks);
        NumberGame g;
        g.server().onJson(coinPath, reply.toStdString());
        vltest::ConsoleCapture console;
        QCoro::waitFor(g.results->getWinnerAmount());
        QCOMPARE(console.lines.value(0), "Getting winner amount Zazov");
        QCOMPARE(g.login->currentAgent.get().coinBalance, balance);
        QCOMPARE(g.login->currentAgent.get().derirAmountWon, won);
        QCOMPARE(g.blink->runningBlinks(), blinks ? 1 : 0);
        QCOMPARE(g.blink->showAnimate.get(), blinks);
        if (reply.contains("status\":1")) QVERIFY(console.lines.value(1).startsWith("err is "));

        const auto sent = g.server().requestsTo(coinPath);
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(sent[0].body, R"({"userName":"VL00101058","betType":0,"isRecieved":false})");
        QCOMPARE(sent[0].header("authorization"), "Bearer tok-1");
        g.harness.clock.advance(3000);
        QVERIFY(!g.blink->showAnimate.get());
    }

    void serverDown() {
        NumberGame g;
        g.takeServerDown();
        vltest::ConsoleCapture console;
        QCoro::waitFor(g.results->getLastWinners());
        QCoro::waitFor(g.results->getWinnerAmount());
        QVERIFY(g.results->lastWinners.get().isEmpty());
        QCOMPARE(g.login->currentAgent.get().coinBalance, 1000.0);
        QCOMPARE(console.lines.size(), 3); // the fetch line and one line per failure
    }

    // Winnings found at a slot end move into the balance through the take
    // of game 0; the card winnings stay where they are.
    void takeAfterWinnings() {
        NumberGame g;
        g.server().onJson(coinPath, coinAnswer(500, 100));
        g.server().onJson("/agent/update",
                          R"({"data":)" + vltest::agentJson("VL00101058", 600, 0, 3, "tok-2") + "}");
        QCoro::waitFor(g.results->getWinnerAmount());
        QCOMPARE(g.login->currentAgent.get().derirAmountWon, 100.0);
        QCoro::waitFor(g.login->takeCoinBalance(vl::Game::Zozuv100));
        QCOMPARE(g.login->currentAgent.get().coinBalance, 600.0);
        QCOMPARE(g.login->currentAgent.get().derirAmountWon, 0.0);
        QCOMPARE(g.login->currentAgent.get().pattaAmountWon, 3.0);
        QTRY_COMPARE(g.server().count("/agent/update"), size_t(1));
        QCOMPARE(g.body("/agent/update")["coinBalance"].get<int>(), 600);
        QCOMPARE(g.body("/agent/update")["derirAmountWon"].get<int>(), 0);
    }
};

QTEST_MAIN(TestNumberResults)
#include "tst_number_results.moc"
