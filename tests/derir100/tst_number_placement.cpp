// Placing the number slip against a scripted server: the exact request and
// every outcome of betOkay.
#include "NumberGameFixture.h"

#include <QCoroTask>
#include <QTest>

using namespace vl;
using namespace numbertest;

namespace {
const std::string placePath = "/agent/placeBet";

PlacementResult place(NumberGame& g, const NumberSlip& entries) {
    return QCoro::waitFor(g.betOkay(entries));
}
} // namespace

class TestNumberPlacement : public QObject {
    Q_OBJECT

private slots:
    // The body of a slip of 10 on 07 then 5 on A3, byte for byte, with its
    // headers; the bet id names slot 11 at 12:54:59.
    void requestBytes() {
        NumberGame g(vltest::agentJson("VL00101058", 1000), QDateTime(QDate(2025, 1, 1), QTime(12, 54, 59)));
        g.server().onJson(placePath,
                          R"({"status":true,"agent":)" + vltest::agentJson("VL00101058", 985) + "}");
        const PlacementResult r = place(g, NumberSlip{{"07", 10}, {"A3", 5}});
        QVERIFY(r.placed());
        QCOMPARE(r.token.size(), 6);
        QCOMPARE(r.betId, "2025010112110");
        const auto sent = g.server().requestsTo(placePath);
        QCOMPARE(sent.size(), size_t(1));
        const vltest::Recorded& req = sent.front();
        QCOMPARE(req.method, "POST");
        QCOMPARE(req.path, "/api/v1/user/agent/placeBet");
        QCOMPARE(req.header("content-type"), "application/json");
        QCOMPARE(req.header("accept"), "application/json");
        QCOMPARE(req.header("authorization"), "Bearer tok-1");
        // Written out with escapes: the meta-object compiler misreads some raw strings.
        const std::string expected =
            "{\"agentId\":\"VL00101058\",\"agentName\":\"VL00101058\",\"token\":\"" + r.token.toStdString() +
            "\",\"betId\":\"2025010112110\",\"numbersChosen\":[{\"number\":\"07\",\"points\":10},"
            "{\"number\":\"A3\",\"points\":5}],\"betType\":0}";
        QCOMPARE(req.body, expected);

        g.harness.clock.set(QDateTime(QDate(2025, 1, 1), QTime(12, 55, 0)));
        QCOMPARE(place(g, NumberSlip{{"07", 10}}).betId, "2025010112120");
    }

    // Every row of the outcome table. `reply` empty means the server is down.
    void outcomes_data() {
        QTest::addColumn<double>("balance");
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("statusCode");
        QTest::addColumn<QString>("messageKey");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("placed");
        QTest::addColumn<double>("balanceAfter");
        QTest::addColumn<int>("requests");
        const QString ok =
            QString::fromStdString(R"({"status":true,"agent":)" + vltest::agentJson("VL00101058", 0) + "}");
        const QString m = QStringLiteral("message");
        QTest::newRow("accepted 200") << 100.0 << 200 << ok << 200 << m << ok << true << 0.0 << 1;
        QTest::newRow("accepted 201 counts as placed")
            << 100.0 << 201 << ok << 201 << m << ok << true << 0.0 << 1;
        QTest::newRow("balance equal to the total")
            << 100.0 << 200 << ok << 200 << m << ok << true << 0.0 << 1;
        QTest::newRow("low balance") << 99.5 << 200 << ok << -1 << m
                                     << "Total bet Amount is greater than coin present (Insufficient Balance)"
                                     << false << 99.5 << 0;
        QTest::newRow("refused") << 100.0 << 200 << R"({"status":false,"message":"Betting is closed"})" << -1
                                 << m << "Betting is closed" << false << 100.0 << 1;
        QTest::newRow("refused without text") << 100.0 << 400 << R"({"status":false})" << -1 << m
                                              << "Error placing bet " << false << 100.0 << 1;
        QTest::newRow("status not a boolean") << 100.0 << 200 << R"({"status":"true"})" << -1 << m
                                              << "Error placing bet " << false << 100.0 << 1;
        QTest::newRow("not json") << 100.0 << 500 << "<html>oops</html>" << -1 << m << "Error placing bet "
                                  << false << 100.0 << 1;
        QTest::newRow("accepted without agent")
            << 100.0 << 200 << R"({"status":true})" << -1 << m << "Error placing bet " << false << 100.0 << 1;
        QTest::newRow("server down") << 100.0 << 0 << "" << -1 << m << "Error placing bet " << false << 100.0
                                     << 0;
    }
    void outcomes() {
        QFETCH(double, balance);
        QFETCH(int, httpStatus);
        QFETCH(QString, reply);
        QFETCH(int, statusCode);
        QFETCH(QString, messageKey);
        QFETCH(QString, message);
        QFETCH(bool, placed);
        QFETCH(double, balanceAfter);
        QFETCH(int, requests);
        NumberGame g(vltest::agentJson("VL00101058", balance));
        if (reply.isEmpty())
            g.takeServerDown();
        else
            g.server().onJson(placePath, reply.toStdString(), httpStatus);
        vltest::ConsoleCapture console;
        const NumberSlip slip{{"07", 60}, {"12", 40}};
        const PlacementResult r = place(g, slip);
        QCOMPARE(r.statusCode, statusCode);
        QCOMPARE(r.message, message);
        QCOMPARE(r.placed(), placed);
        QCOMPARE(g.login->currentAgent.get().coinBalance, balanceAfter);
        const QVariantMap map = r.toMap();
        QCOMPARE(map.value(QStringLiteral("statusCode")).toInt(), statusCode);
        QCOMPARE(map.value(messageKey).toString(), message);
        QCOMPARE(map.contains(QStringLiteral("token")), r.accepted);
        if (placed) {
            QCOMPARE(map.value(QStringLiteral("betId")).toString(), QStringLiteral("2025010114050"));
            QCOMPARE(map.value(QStringLiteral("token")).toString().size(), 6);
        }
        if (message == "Error placing bet ") QCOMPARE(console.lines.size(), 1);
        if (g.scripted) QCOMPARE(g.server().count(placePath), size_t(requests));
    }

    void emptySlip() {
        NumberGame g;
        const PlacementResult r = place(g, {});
        QCOMPARE(r.statusCode, -2);
        const QVariantMap map = r.toMap();
        QCOMPARE(map.value(QStringLiteral("messaage")).toString(), QStringLiteral("Please Select a number"));
        QVERIFY(!map.contains(QStringLiteral("message")));
        QCOMPARE(g.server().count(placePath), size_t(0));
    }
};

QTEST_MAIN(TestNumberPlacement)
#include "tst_number_placement.moc"
