// The agent token reports and the winning reports against a scripted
// server: dates, request bytes, rows and failures.
#include "ReportFixture.h"
#include "reports/DerirReportController.h"
#include "reports/PattaReportController.h"
#include "reports/ReportDates.h"
#include "reports/WinningReportController.h"

#include <QTest>

using namespace vl;
using namespace reporttest;

namespace {
const std::string agentsPath = "/getAllAgents";
const std::string reportPath = "/getAgentTokenDetails";
const std::string dayPath = "/betOnParticularDate";

QStringList texts(const std::vector<TokenReportRow>& rows) {
    QStringList out;
    for (const auto& r : rows)
        out << r.tokenId + u'/' + r.sum + u'/' + r.view;
    return out;
}
QStringList texts(const std::vector<WinningRow>& rows) {
    static const char* outcome[] = {"pending", "won", "lost"};
    QStringList out;
    for (const auto& r : rows)
        out << QStringList{r.agentId,
                           r.tokenId,
                           r.number,
                           r.family,
                           r.amount,
                           r.winningAmount,
                           QLatin1String(outcome[int(r.outcome)])}
                   .join(u'/');
    return out;
}
} // namespace

class TestReportTables : public QObject {
    Q_OBJECT
    std::unique_ptr<Session> s;

    AgentTokenReportController* tokenReport(bool cards) {
        if (cards) return s->controller<PattaReportController>();
        return s->controller<DerirReportController>();
    }
    WinningReportController* winningReport(bool cards) {
        if (cards) return s->controller<PattaWinningController>();
        return s->controller<DerirWinningController>();
    }

private slots:
    void init() { s = std::make_unique<Session>(); }
    void cleanup() {
        QVERIFY(!s->console.contains(QStringLiteral("tok-R")));
        s.reset();
    }

    void dateForms() {
        using namespace reportdates;
        QCOMPARE(tokenReportDay(QDate(2024, 2, 29)), QStringLiteral("29-Feb-2024"));
        QCOMPARE(winningReportDay(QDate(2024, 3, 7)), QStringLiteral("07 Mar 2024"));
        QCOMPARE(parseTokenReportDay(QStringLiteral("29-Feb-2024")), std::optional(QDate(2024, 2, 29)));
        QCOMPARE(parseWinningReportDay(QStringLiteral("07 Mar 2024")), std::optional(QDate(2024, 3, 7)));
        QVERIFY(!parseTokenReportDay(QStringLiteral("29-Feb-2023")));
        QVERIFY(!parseWinningReportDay(QString()));
        const PickerRange r = pickerRange(QDate(2024, 2, 29), QDate(2024, 3, 7));
        QCOMPARE(r.initial, QDate(2024, 2, 29));
        QCOMPARE(r.earliest, QDate(2023, 3, 1));
        QCOMPARE(r.latest, QDate(2025, 3, 7));
        QCOMPARE(pickerRange(std::nullopt, QDate(2024, 3, 7)).initial, QDate(2024, 3, 7));
    }

    // The first start sets the last fifteen days; the number game's report
    // also picks the first of its agents.
    void tokenReportStart() {
        auto* derir = s->controller<DerirReportController>();
        auto* patta = s->controller<PattaReportController>();
        for (AgentTokenReportController* c : {static_cast<AgentTokenReportController*>(derir),
                                              static_cast<AgentTokenReportController*>(patta)}) {
            QCOMPARE(c->fromDateText.get(), QStringLiteral("21-Feb-2024"));
            QCOMPARE(c->toDateText.get(), QStringLiteral("07-Mar-2024"));
        }
        QCOMPARE(derir->selectedAgent.get(), QStringLiteral("VL00101058"));
        QCOMPARE(derir->agentIds.get().size(), 5);
        QCOMPARE(patta->selectedAgent.get(), QString());
        QVERIFY(patta->agentIds.get().isEmpty());
        derir->changeToDate(QDate(2024, 2, 29));
        QCOMPARE(derir->toDateText.get(), QStringLiteral("29-Feb-2024"));
        QCOMPARE(AgentTokenReportController::convertDate(derir->toDateText.get()),
                 std::optional(QDate(2024, 2, 29)));
    }

    void agentList_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("agents");
        QTest::addColumn<QString>("selected");
        QTest::newRow("list") << 200
                              << QByteArray("{\"data\":[{\"userName\":\"VL7\"},{\"userName\":\"VL8\"}]}")
                              << QStringList{"VL7", "VL8"} << "VL7";
        QTest::newRow("empty list") << 200 << QByteArray("{\"data\":[]}") << QStringList{} << "";
        QTest::newRow("no list") << 200 << QByteArray("{\"data\":null}") << QStringList{} << "";
        QTest::newRow("non-200") << 401 << QByteArray("{\"status\":false}") << QStringList{} << "";
        // An unreadable answer ends the call: the selection stays.
        QTest::newRow("name not text")
            << 200 << QByteArray("{\"data\":[{\"userName\":7}]}") << QStringList{} << "VL00101058";
    }
    void agentList() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        s->server().onJson(agentsPath, answer.toStdString(), status);
        auto* c = s->controller<DerirReportController>();
        c->getAllAgents();
        QTRY_COMPARE(s->server().count(agentsPath), size_t(1));
        // The call clears the list when it starts; it has ended once the
        // selection moved, or once a refusal or an unreadable answer is logged.
        QFETCH(QString, selected);
        QTRY_VERIFY(c->selectedAgent.get() != QStringLiteral("VL00101058") || !s->console.lines.isEmpty());
        QTest::qWait(30);
        QTEST(c->agentIds.get(), "agents");
        QCOMPARE(c->selectedAgent.get(), selected);
        const auto r = s->server().requestsTo(agentsPath).at(0);
        QCOMPARE(r.method, std::string("GET"));
        QCOMPARE(r.header("authorization"), std::string("Bearer tok-R"));
        QVERIFY(!r.hasHeader("accept"));
    }

    void agentListWithoutServerKeepsTheSelection() {
        auto* c = s->controller<DerirReportController>();
        s->takeServerDown();
        c->getAllAgents();
        QTRY_VERIFY(!s->console.lines.isEmpty());
        QVERIFY(c->agentIds.get().isEmpty());
        QCOMPARE(c->selectedAgent.get(), QStringLiteral("VL00101058"));
        // Nothing to list, nothing sent.
        c->changeAgent(QString());
        c->fetchAgentReports();
        QTest::qWait(30);
        QVERIFY(c->reportRows.get().empty());
    }

    void tokenReportRequest_data() {
        QTest::addColumn<bool>("cards");
        QTest::newRow("number game") << false;
        QTest::newRow("card game") << true;
    }
    void tokenReportRequest() {
        QFETCH(bool, cards);
        s->server().onJson(reportPath, "{\"result\":null}");
        auto* c = tokenReport(cards);
        c->changeAgent(QStringLiteral("VL00101059"));
        c->changeFromDate(QDate(2024, 3, 9)); // after the end: sent as it is
        c->fetchAgentReports();
        QTRY_COMPARE(s->server().count(reportPath), size_t(1));
        const auto r = s->server().requestsTo(reportPath).at(0);
        QCOMPARE(QByteArray::fromStdString(r.body),
                 QByteArray("{\"agentId\":\"VL00101059\",\"fromDate\":\"09-Mar-2024\",\"toDate\":\"07-Mar-"
                            "2024\",\"betType\":") +
                     (cards ? "1}" : "0}"));
        QCOMPARE(r.header("content-type"), std::string("application/json"));
        QCOMPARE(r.hasHeader("accept"), !cards);
        QCOMPARE(r.header("authorization"), std::string("Bearer tok-R"));
    }

    void tokenReportRows_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("three records")
            << 200
            << QByteArray("{\"result\":["
                          "{\"token\":\"111111\",\"numbersChosen\":[{\"number\":\"07\",\"points\":10},{"
                          "\"number\":\"A1\",\"points\":5}]},"
                          "{\"token\":\"222222\"},"
                          "{\"token\":\"111111\",\"numbersChosen\":[{\"number\":\"09\",\"points\":2}]}]}")
            << QStringList{"111111/15/View", "222222/0/View", "111111/2/View"};
        QTest::newRow("null result") << 200 << QByteArray("{\"result\":null}") << QStringList{};
        QTest::newRow("no result") << 200 << QByteArray("{\"status\":true}") << QStringList{};
        QTest::newRow("non-200") << 500 << QByteArray("{\"result\":[{\"token\":\"1\"}]}") << QStringList{};
        QTest::newRow("malformed record")
            << 200 << QByteArray("{\"result\":[{\"token\":\"1\"},{\"token\":5}]}") << QStringList{};
        QTest::newRow("not JSON") << 200 << QByteArray("oops") << QStringList{};
        QTest::newRow("points out of range")
            << 200
            << QByteArray("{\"result\":[{\"token\":\"1\",\"numbersChosen\":[{\"points\":9223372036854775807},"
                          "{\"points\":1}]}]}")
            << QStringList{};
    }
    void tokenReportRows() {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, rows);
        // Rows of an earlier search go when the next one starts.
        s->server().onJson(reportPath, "{\"result\":[{\"token\":\"999999\"}]}");
        s->server().onJson(reportPath, answer.toStdString(), status);
        auto* c = s->controller<DerirReportController>();
        c->fetchAgentReports();
        QTRY_COMPARE(c->reportRows.get().size(), size_t(1));
        c->fetchAgentReports();
        QTRY_COMPARE(s->server().count(reportPath), size_t(2));
        QTest::qWait(50);
        QCOMPARE(texts(c->reportRows.get()), rows);
        QCOMPARE(c->tokenRecords.get().size(), size_t(rows.size()));
    }

    void hugeReportStaysWhole() {
        std::string records;
        for (int i = 0; i < 5000; ++i)
            records +=
                (i ? "," : "") + std::string("{\"token\":\"") + std::to_string(100000 + i) +
                "\",\"numbersChosen\":[{\"number\":\"01\",\"points\":1},{\"number\":\"02\",\"points\":2}]}";
        s->server().onJson(reportPath, "{\"result\":[" + records + "]}");
        auto* c = s->controller<DerirReportController>();
        c->fetchAgentReports();
        QTRY_COMPARE(c->reportRows.get().size(), size_t(5000));
        QCOMPARE(c->reportRows.get().back().tokenId, QStringLiteral("104999"));
        QCOMPARE(c->reportRows.get().back().sum, QStringLiteral("3"));
    }

    void winningReportRequest_data() {
        QTest::addColumn<bool>("cards");
        QTest::newRow("number game") << false;
        QTest::newRow("card game") << true;
    }
    void winningReportRequest() {
        QFETCH(bool, cards);
        s->server().onJson(dayPath, "{\"result\":null}");
        auto* c = winningReport(cards);
        QCOMPARE(c->dateText.get(), QStringLiteral("07 Mar 2024"));
        c->fetchBetOnParticularDate();
        QTRY_COMPARE(s->server().count(dayPath), size_t(1));
        c->changeDate(QDate(2024, 2, 29));
        QCOMPARE(c->dateText.get(), QStringLiteral("29 Feb 2024"));
        c->fetchBetOnParticularDate();
        QTRY_COMPARE(s->server().count(dayPath), size_t(2));
        const auto first = s->server().requestsTo(dayPath).at(0);
        QCOMPARE(QByteArray::fromStdString(first.body),
                 QByteArray("{\"createdAt\":\"07 Mar 2024\",\"betType\":") + (cards ? "1}" : "0}"));
        QCOMPARE(QByteArray::fromStdString(s->server().requestsTo(dayPath).at(1).body),
                 QByteArray("{\"createdAt\":\"29 Feb 2024\",\"betType\":") + (cards ? "1}" : "0}"));
        QCOMPARE(first.header("accept"), std::string("application/json"));
        QCOMPARE(first.header("authorization"), std::string("Bearer tok-R"));
    }

    void winningRows_data() {
        QTest::addColumn<bool>("cards");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("number stakes")
            << false << 200
            << QByteArray("{\"result\":["
                          "{\"agentId\":\"VL1\",\"token\":\"111111\",\"settled\":true,\"numbersChosen\":["
                          "{\"number\":\"07\",\"points\":10,\"winningAmount\":900},{\"number\":\"A1\","
                          "\"points\":5,\"winningAmount\":0},"
                          "{\"number\":\"08\",\"points\":1,\"winningAmount\":0}]},"
                          "{\"agentId\":\"VL2\",\"token\":\"222222\"},"
                          "{\"agentId\":\"VL2\",\"token\":\"333333\",\"settled\":false,\"numbersChosen\":[{"
                          "\"number\":\"00\",\"points\":2,\"winningAmount\":0}]},"
                          "{\"agentId\":\"VL2\",\"token\":\"444444\",\"numbersChosen\":[{\"number\":\"01\","
                          "\"points\":3}]}]}")
            << QStringList{"VL1/111111/07//10/900/won", "VL1/111111/A1//5/0/lost", "VL1/111111/08//1/0/lost",
                           "VL2/333333/00//2//pending", "VL2/444444/01//3//pending"};
        QTest::newRow("card stakes")
            << true << 200
            << QByteArray("{\"result\":["
                          "{\"agentId\":\"VL1\",\"token\":\"555555\",\"settled\":true,\"numbersChosen\":["
                          "{\"cardNumber\":5,\"family\":\"HEART\",\"points\":10,\"winningAmount\":100}]}]}")
            << QStringList{"VL1/555555/5/HEART/10/100/won"};
        QTest::newRow("null result") << false << 200 << QByteArray("{\"result\":null}") << QStringList{};
        QTest::newRow("result not a list") << false << 200 << QByteArray("{\"result\":{}}") << QStringList{};
        QTest::newRow("non-200") << false << 403 << QByteArray("{\"result\":[]}") << QStringList{};
        QTest::newRow("entry without points")
            << false << 200
            << QByteArray("{\"result\":[{\"token\":\"1\",\"numbersChosen\":[{\"number\":\"1\"}]}]}")
            << QStringList{};
    }
    void winningRows() {
        QFETCH(bool, cards);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, rows);
        const std::string entry = cards ? "{\"cardNumber\":1,\"family\":\"CHERRY\",\"points\":1}"
                                        : "{\"number\":\"1\",\"points\":1}";
        s->server().onJson(dayPath, "{\"result\":[{\"token\":\"9\",\"numbersChosen\":[" + entry + "]}]}");
        s->server().onJson(dayPath, answer.toStdString(), status);
        auto* c = winningReport(cards);
        c->fetchBetOnParticularDate();
        QTRY_COMPARE(c->betRows.get().size(), size_t(1));
        c->fetchBetOnParticularDate();
        QTRY_COMPARE(s->server().count(dayPath), size_t(2));
        QTest::qWait(50);
        QCOMPARE(texts(c->betRows.get()), rows);
    }

    // The registry hands back the first instance: its day stays chosen, even
    // when the terminal's day moves on.
    void reopeningKeepsTheChosenDay() {
        auto* first = s->controller<DerirWinningController>();
        first->changeDate(QDate(2024, 3, 1));
        s->harness.clock.set(QDateTime(QDate(2024, 3, 8), QTime(9, 0)));
        auto* again = s->controller<DerirWinningController>();
        QCOMPARE(again, first);
        QCOMPARE(again->dateText.get(), QStringLiteral("01 Mar 2024"));
        auto* report = s->controller<DerirReportController>();
        QCOMPARE(report->toDateText.get(), QStringLiteral("08-Mar-2024"));
        s->harness.clock.set(QDateTime(QDate(2024, 3, 20), QTime(9, 0)));
        QCOMPARE(s->controller<DerirReportController>()->toDateText.get(), QStringLiteral("08-Mar-2024"));
    }
};

QTEST_MAIN(TestReportTables)
#include "tst_reports_tables.moc"
