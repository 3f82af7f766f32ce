// The crash table: the counter runs as a process of its own against the
// scripted server and is killed (SIGKILL) at one of four points of a bet.
// The client started again on the same data folder logs in and finds the
// bet placed, with its ticket printable under its ID, or not placed; the
// balance is the server's, nothing was charged twice, and the journal
// verifies.
#include "CounterRig.h"
#include "PdfReader.h"
#include "betting/CounterJournal.h"
#include "platform/Journal.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace vl;
using namespace vltest;

class TestCrashPoints : public QObject {
    Q_OBJECT

private slots:
    void init() { qputenv("QT_LOGGING_RULES", "qt.network*=false"); }

    void killedMidBet_data() {
        QTest::addColumn<QString>("point");
        QTest::addColumn<Game>("game");
        QTest::addColumn<bool>("charged");
        QTest::newRow("intent flushed, not sent") << "intent" << Game::Zozuv100 << false;
        QTest::newRow("sent, no answer yet") << "sent" << Game::DuzirOviri << true;
        QTest::newRow("answered, outcome not written") << "answer" << Game::Zozuv100 << true;
        QTest::newRow("outcome written, not printed") << "outcome" << Game::DuzirOviri << true;
    }
    void killedMidBet() {
        QFETCH(QString, point);
        QFETCH(Game, game);
        QFETCH(bool, charged);
        QTemporaryDir data;
        Counter c;
        // The server charges a bet it takes; "sent" holds its answer back
        // until the process is gone.
        const std::chrono::milliseconds hold(point == QStringLiteral("sent") ? 4000 : 0);
        c.server.always("/agent/login", Reply{200, R"({"isAuth":true,"agent":)" + agentA + "}"});
        c.server.always("/agent/placeBet",
                        Reply{200, placed(agentJson("VL00101058", 990, 0, 0, "tok-A")), hold});

        QProcess counter;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VL_CRASH_AT"), point);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        counter.setProcessEnvironment(env);
        counter.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        counter.start(QStringLiteral(VL_CRASH_COUNTER),
                      {c.server.baseUrl(), data.path(), QString::number(wireNumber(game))});
        QVERIFY(counter.waitForFinished(30000));
        QCOMPARE(counter.exitStatus(), QProcess::CrashExit);
#if defined(_WIN32)
        // The progress the crash point hears is sent when the body is handed
        // to the socket, and the socket writes it out on its next turn: here
        // the process may end first. Either way the restarted counter must
        // find what the server did.
        if (point == QStringLiteral("sent")) {
            QTest::qWait(300);
            charged = c.server.count("/agent/placeBet") == 1;
            qInfo("the bet %s the server before the end", charged ? "reached" : "never reached");
        }
#endif
        QCOMPARE(c.server.count("/agent/placeBet"), size_t(charged ? 1 : 0));

        // What the server did is what the restarted counter must find.
        const std::string slot = "202503071001" + std::to_string(wireNumber(game));
        const double balance = charged ? 990 : 1000;
        const std::string agent = agentJson("VL00101058", balance, 0, 0, "tok-A2");
        c.start(data.path());
        const QString token = [&] {
            for (const JournalEntry& e : c.client->app.journal().entries())
                if (e.kind == journal::kind::bet) return e.token;
            return QString();
        }();
        QCOMPARE(token.size(), 6);
        c.server.always("/getTokenDetails",
                        Reply{200, charged ? R"({"result":[{"agentId":"VL00101058","token":")" +
                                                 token.toStdString() + R"(","betId":")" + slot +
                                                 R"(","numbersChosen":[]}]})"
                                           : std::string(R"({"result":null})")});
        // Not on the server: once its draw has closed it was not placed.
        if (!charged) c.clock->set(QDateTime(QDate(2025, 3, 7), QTime(10, 5, 10)));
        c.logIn(agent);
        QTRY_VERIFY(!c.client->app.registry().find<CounterJournal>()->settling.get());
        if (point != QStringLiteral("outcome")) {
            QTRY_COMPARE(c.server.count("/getTokenDetails"), size_t(1));
            const auto settled = [&] {
                for (const JournalEntry& e : c.client->app.journal().entries())
                    if (e.kind == journal::kind::settle) return e.outcome;
                return QString();
            };
            QTRY_COMPARE(settled(), charged ? journal::outcome::placed : journal::outcome::notPlaced);
        } else {
            // Its outcome was on disk: nothing to ask.
            QTest::qWait(100);
            QCOMPARE(c.server.count("/getTokenDetails"), size_t(0));
        }
        QTRY_COMPARE(c.balance(), balance);
        QCOMPARE(c.server.count("/agent/placeBet"), size_t(charged ? 1 : 0));

        c.press(game == Game::Zozuv100 ? "zozuv100" : "duzirOviri");
        if (game == Game::Zozuv100)
            QTRY_VERIFY(c.shown<Vavaz100UR>());
        else
            QTRY_VERIFY(c.shown<DorevOduvi>());
        c.press("print");
        if (charged) {
            QTRY_COMPARE(c.client->printer->requests.size(), qsizetype(1));
            const QString page = PdfReader(c.client->printer->requests.front().document()).text;
            QVERIFY2(!VL_READS_PDF || page.contains(token), qPrintable(page));
            QVERIFY(!page.contains(QStringLiteral("COPY")));
        } else {
            QTRY_VERIFY(c.message(game).startsWith(QStringLiteral("Please place bet")));
            QCOMPARE(c.client->printer->requests.size(), qsizetype(0));
        }
        c.client->session()->logout();
        const JournalVerdict v = Journal::verify(data.filePath(Journal::fileName()));
        QVERIFY2(v.ok, qPrintable(v.reason));
    }
};

QTEST_MAIN(TestCrashPoints)
#include "tst_crash_points.moc"
