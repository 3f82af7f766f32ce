// The counter against the reference server as an operator runs it past one
// machine: scripts/run-cluster with two instances on one PostgreSQL database
// behind its nginx front. Real time throughout, so the servers run their clock
// ahead to reach a draw within a couple of minutes.
#include "LiveServer.h"
#include "core/Game.h"
#include "derir100/NumberBoard.h"
#include "derir100/NumberScreenState.h"
#include "derir100/Vavaz100UR.h"
#include "reports/AgentTokenReport.h"
#include "reports/DerirTokenId.h"
#include "reports/DerirTokenIdController.h"
#include "reports/NumberGridView.h"
#include "reports/TokenIDReport.h"
#include "services/NumberCells.h"
#include "session/LoginController.h"
#include "ui/PaintedTable.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

using namespace vltest;

namespace {

// The machine's time moved by a fixed offset; real timers.
class OffsetClock : public vl::Clock {
public:
    explicit OffsetClock(qint64 ms)
        : m_ms(ms) {}
    QDateTime now() const override { return QDateTime::currentDateTime().addMSecs(m_ms); }

private:
    qint64 m_ms;
};

quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Seconds from t to the end of its five-minute slot.
int secondsToSlotEnd(const QDateTime& t) {
    return 300 - (t.time().minute() % 5) * 60 - t.time().second();
}

struct Cluster {
    QProcess script;
    QString output;
    QString url;

    explicit Cluster(qint64 clockOffsetSeconds) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VL_SERVER_BIN"), QStringLiteral(VL_SERVER_EXE));
        env.insert(QStringLiteral("VL_PORT"), QString::number(freePort()));
        env.insert(QStringLiteral("VL_SERVER_ARGS"),
                   QStringLiteral("--clock-offset %1").arg(clockOffsetSeconds));
        env.insert(QStringLiteral("VL_DEMO_PASSWORD"), QString::fromStdString(kPassword));
        env.insert(QStringLiteral("VL_DEMO_PIN"), QString::fromStdString(kPin));
        script.setProcessEnvironment(env);
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral("bash"),
                     {QStringLiteral(VL_SOURCE_DIR "/scripts/run-cluster"), QStringLiteral("2")});
        const QString mark = QStringLiteral("Client: --server ");
        QElapsedTimer waited;
        waited.start();
        while (url.isEmpty() && waited.elapsed() < 180'000 && script.state() != QProcess::NotRunning) {
            script.waitForReadyRead(500);
            output += QString::fromLocal8Bit(script.readAll());
            if (const qsizetype at = output.indexOf(mark); at >= 0 && output.indexOf(u'\n', at) > at)
                url = output.mid(at + mark.size(), output.indexOf(u'\n', at) - at - mark.size()).trimmed();
        }
    }
    ~Cluster() {
        // SIGTERM: the script stops the instances, nginx and PostgreSQL, and removes its data.
        script.terminate();
        if (!script.waitForFinished(60'000)) script.kill();
        script.waitForFinished(5'000);
    }
};

} // namespace

class TestEndToEndCluster : public QObject {
    Q_OBJECT
private slots:
    void betLookupReportAndDrawThroughTheFront() {
        // The servers' clock stands 100 s before a slot end when they start.
        const QDateTime now = QDateTime::currentDateTime();
        const qint64 offset = (secondsToSlotEnd(now) - 100 + 300) % 300;
        Cluster cluster(offset);
        QVERIFY2(!cluster.url.isEmpty(), qPrintable(cluster.output));
        QVERIFY2(cluster.url.startsWith(QStringLiteral("http://127.0.0.1:")), qPrintable(cluster.url));

        // The terminal's clock runs 3 s behind the servers', so it asks for
        // results after their settlement (once a second) has drawn.
        auto clock = std::make_shared<OffsetClock>(offset * 1000 - 3000);
        Client c(cluster.url, clock);
        const QString agent = QStringLiteral("VL00101060");
        c.loginThroughTheScreen(agent, QString::fromStdString(kPassword));
        QTRY_COMPARE_WITH_TIMEOUT(c.route(), QStringLiteral("/menu"), 15'000);
        // A slow start can leave too little of the slot to bet in: then bet in the next one.
        if (secondsToSlotEnd(clock->now()) < 45) QTest::qWait((secondsToSlotEnd(clock->now()) + 2) * 1000);
        const double opening = c.session()->currentAgent.get().coinBalance;

        // One point on each A cell: whatever the draw, one of them holds its tens digit.
        c.top()->findChild<QAbstractButton*>(QStringLiteral("zozuv100"))->click();
        auto* game = qobject_cast<vl::Vavaz100UR*>(c.top());
        QVERIFY(game);
        auto tap = [game](QPointF at) { QTest::mouseClick(game, Qt::LeftButton, {}, at.toPoint()); };
        for (const auto& chip : vl::NumberBoard::chips())
            if (chip.value == QLatin1String("1")) tap(vl::NumberBoard::chipRect(chip, game->size()).center());
        for (qsizetype i = 0; i < 10; ++i) {
            const auto cell = vl::NumberBoard::cell(vl::numbercells::letterCells().at(i));
            tap(QPointF((cell->x + 0.04) * game->width(), (cell->y + 0.04) * game->height()));
        }
        QCOMPARE(game->state().pointsTotalText(), QStringLiteral("10"));
        QTest::mouseClick(game->findChild<QAbstractButton*>(QStringLiteral("betOk")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(game->state().messageText.get(), QStringLiteral("Bet Placed Successfully"),
                                  15'000);
        QCOMPARE(c.session()->currentAgent.get().coinBalance, opening - 10);
        const QString token = game->state().ticketToken();
        QCOMPARE(token.size(), 6);
        QTest::mouseClick(game->findChild<QAbstractButton*>(QStringLiteral("exit")), Qt::LeftButton);
        QTRY_COMPARE(c.route(), QStringLiteral("/menu"));

        // Looked up by its token, whichever instance answers.
        auto press = [&c](const char* name) {
            auto* b = c.top()->findChild<QAbstractButton*>(QString::fromLatin1(name));
            QVERIFY2(b, name);
            QTest::mouseClick(b, Qt::LeftButton);
        };
        press("tokenId");
        press("derirTile");
        auto* lookup = c.top()->findChild<vl::DerirTokenId*>();
        QVERIFY(lookup);
        QTest::keyClicks(lookup->tokenField(), token);
        press("view");
        QTRY_COMPARE_WITH_TIMEOUT(lookup->grid()->letterValue(0), QStringLiteral("1"), 15'000);
        QCOMPARE(lookup->grid()->letterValue(19), QStringLiteral("00"));
        press("close");
        press("close");

        // In the agent's token report for today.
        press("report");
        press("derirTile");
        auto* report = c.top()->findChild<vl::AgentTokenReport*>();
        QVERIFY(report);
        QTRY_VERIFY_WITH_TIMEOUT(report->agentSelector()->count() > 0, 15'000);
        report->agentSelector()->setCurrentText(agent);
        press("search");
        QTRY_VERIFY_WITH_TIMEOUT(report->table()->rowCount() > 0, 15'000);
        bool listed = false;
        for (int row = 0; row < report->table()->rowCount(); ++row)
            listed = listed || report->table()->rowValues(row).value(0) == token;
        QVERIFY(listed);
        press("close");
        press("close");

        // The draw: the game screen asks at its slot end, and the A cell of
        // the drawn tens digit pays 9.
        c.top()->findChild<QAbstractButton*>(QStringLiteral("zozuv100"))->click();
        game = qobject_cast<vl::Vavaz100UR*>(c.top());
        QVERIFY(game);
        const int wait = secondsToSlotEnd(clock->now()) + 20;
        QTRY_COMPARE_WITH_TIMEOUT(c.session()->currentAgent.get().derirAmountWon, 9.0, wait * 1000);
        QVERIFY(!game->state().latestNumberText().isEmpty());
    }
};

QTEST_MAIN(TestEndToEndCluster)
#include "tst_e2e_cluster.moc"
