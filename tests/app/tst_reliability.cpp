// The faults a misbehaving server and network once drew from the client,
// each through the whole application: a session's calls end with it, late
// answers of older logins change nothing, slow answers under repeated
// presses leave one working menu, and the start-up probe writes one short
// line.
#include "ChaosRig.h"
#include "ScriptedServer.h"
#include "menu/MenuController.h"
#include "menu/PointsTransferWidget.h"

#include <QLineEdit>

using namespace vltest;
using namespace std::chrono_literals;

class TestReliability : public QObject {
    Q_OBJECT
private slots:
    // Six hung calls fill every shared connection. A transfer does not
    // queue behind them (a money call has a connection of its own): it
    // leaves at once, and nothing of that session leaves or lands once the
    // agent has logged out, even when the hung calls end later.
    void moneyCallDoesNotQueueBehindHungCalls() {
        ChaosRig rig;
        QVERIFY(rig.logIn());
        rig.server.chaos("/getAllTransferables", Chaos::Hang);
        rig.server.chaos("/agent/getAgent", Chaos::Hang);
        for (int i = 0; i < 3; ++i)
            clickAt(rig.menu(), 0.2, 0.92); // refresh: three calls each
        QTRY_VERIFY(rig.server.count("/agent/getAgent") + rig.server.count("/getAllTransferables") >= 6 + 2);
        rig.server.on("/addTransferable", R"({"status":true,"message":"Transfered","agent":)" +
                                              agentJson("VL00101058", 990) + "}");
        auto* menu = rig.app->app.registry().find<vl::MenuController>();
        menu->transferPoints(QStringLiteral("VL2002"), 10);
        QTRY_COMPARE(rig.server.count("/addTransferable"), size_t(1));
        QTRY_COMPARE(rig.balance(), 990.0);

        rig.app->session()->logout();
        rig.server.releaseHangs();
        QTest::qWait(500);
        QCOMPARE(rig.server.count("/addTransferable"), size_t(1));
        QCOMPARE(rig.balance(), 0.0); // the empty record of a logged-out client
        QVERIFY(windowAnswers());

        // Nothing of that session leaves later either, and the next login works.
        rig.server.chaosEverywhere(Chaos::None);
        QVERIFY(rig.logIn());
        QTest::qWait(300);
        QCOMPARE(rig.server.count("/addTransferable"), size_t(1));
    }

    // Calls started by a session that has ended are not sent at all.
    void nothingLeavesBetweenLogoutAndLogin() {
        ChaosRig rig;
        QVERIFY(rig.logIn());
        vl::LoginController* session = rig.app->session();
        session->logout();
        const size_t before = rig.server.requests().size();
        session->loadUser();
        session->updateUser();
        QTest::qWait(200);
        QCOMPARE(rig.server.requests().size(), before);
    }

    // A take that is still stepping when the agent logs out sends no update.
    void takeStopsWithItsSession() {
        ChaosRig rig;
        rig.server.on("/agent/login",
                      R"({"isAuth":true,"agent":)" + agentJson("VL00101058", 1000, 100, 0, "tok-1") + "}");
        QVERIFY(rig.logIn());
        rig.app->session()->takeCoinBalance(vl::Game::Zozuv100);
        QTest::qWait(150);
        rig.app->session()->logout();
        QTest::qWait(1000);
        QCOMPARE(rig.server.count("/agent/update"), size_t(0));
        QCOMPARE(rig.balance(), 0.0);
    }

    // A login answer that comes after a newer login was shown and used
    // must not bring the older record back.
    void lateAnswerOfAnOlderLoginChangesNothing() {
        ScriptedServer server;
        server.on("/agent/login", Reply{200, loginAnswer(1500, "tok-1"), 1500ms});
        server.on("/agent/login", Reply{200, loginAnswer(1500, "tok-2"), 0ms});
        server.onJson("/getAllTransferables", "[]");
        server.onJson("/agent/getAgent",
                      R"({"status":true,"agent":)" + agentJson("VL00101058", 1500, 0, 0, "tok-2") + "}");
        server.onJson("/addTransferable", R"({"status":true,"message":"Transfered","agent":)" +
                                              agentJson("VL00101058", 1490, 0, 0, "tok-2") + "}");
        TestApp a(server.baseUrl());
        a.session()->loginIdInput.set(QStringLiteral("VL00101058"));
        a.session()->passwordInput.set(QStringLiteral("pw"));
        a.session()->login();
        QTRY_COMPARE(server.count("/agent/login"), size_t(1));
        a.session()->login();
        QTRY_COMPARE(a.session()->currentAgent.get().token, QStringLiteral("tok-2"));
        QTRY_VERIFY(qobject_cast<vl::Menu*>(a.top()));
        a.app.registry().find<vl::MenuController>()->transferPoints(QStringLiteral("VL2002"), 10);
        QTRY_COMPARE(a.session()->currentAgent.get().coinBalance, 1490.0);

        QTest::qWait(1800); // the first login's answer has come and gone
        QCOMPARE(a.session()->currentAgent.get().coinBalance, 1490.0);
        QCOMPARE(a.session()->currentAgent.get().token, QStringLiteral("tok-2"));
        QCOMPARE(qobject_cast<vl::Menu*>(a.top())->balanceText(), QStringLiteral("1490"));
        QCOMPARE(a.app.findChildren<vl::Menu*>().size(), qsizetype(1));

        // After a logout, a late login answer leaves the login screen alone.
        server.always("/agent/login", Reply{200, loginAnswer(1500, "tok-3"), 800ms});
        a.session()->login();
        QTRY_COMPARE(server.count("/agent/login"), size_t(3));
        a.session()->logout();
        QTest::qWait(1200);
        QCOMPARE(a.route(), QStringLiteral("/login"));
        QCOMPARE(a.session()->currentAgent.get().token, QString());
    }

    // A reload's answer that the server gave before a transfer or a receipt
    // landed, but that arrives after it, must not bring the older balance back.
    void readAnsweredBeforeAChangeDoesNotUndoIt_data() {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<double>("changed");
        QTest::newRow("transfer") << false << 990.0;
        QTest::newRow("receive") << true << 1100.0;
    }
    void readAnsweredBeforeAChangeDoesNotUndoIt() {
        QFETCH(bool, receive);
        QFETCH(double, changed);
        ScriptedServer server;
        server.onJson("/agent/login", loginAnswer(1000, "tok-1"));
        server.onJson("/getAllTransferables", "[" + transferRecord("t0", 100) + "]");
        server.onJson("/addTransferable", R"({"status":true,"message":"Transfered","agent":)" +
                                              agentJson("VL00101058", 990) + "}");
        server.onJson("/deleteTransferable", R"({"deletedTransferables":[{"_id":"t0","amount":100}]})");
        ConsoleCapture console;
        TestApp a(server.baseUrl());
        a.session()->loginIdInput.set(QStringLiteral("VL00101058"));
        a.session()->passwordInput.set(QStringLiteral("pw"));
        a.session()->login();
        QTRY_VERIFY(qobject_cast<vl::Menu*>(a.top()));
        auto* menu = qobject_cast<vl::Menu*>(a.top());
        auto* incoming = menu->findChild<vl::Recievables*>();
        QTRY_COMPARE(incoming->rowCount(), 1);
        server.always("/agent/getAgent",
                      Reply{200, R"({"status":true,"agent":)" + agentJson("VL00101058", 1000) + "}", 600ms});
        a.session()->loadUser();
        QTRY_COMPARE(server.count("/agent/getAgent"), size_t(1));
        if (receive) {
            QTest::mouseClick(incoming->viewport(), Qt::LeftButton, {},
                              QPoint(incoming->viewport()->width() / 2, incoming->rowRect(0).center().y()));
            QTest::mouseClick(menu->findChild<QAbstractButton*>(QStringLiteral("receive")), Qt::LeftButton);
        } else {
            a.app.registry().find<vl::MenuController>()->transferPoints(QStringLiteral("VL2002"), 10);
        }
        QTRY_COMPARE(a.session()->currentAgent.get().coinBalance, changed);
        QTRY_VERIFY(console.contains(QStringLiteral("Agent record read before a change ignored")));
        QCOMPARE(a.session()->currentAgent.get().coinBalance, changed);
        QCOMPARE(menu->balanceText(), QString::number(changed));

        // A read that leaves after the change lands as usual.
        server.always("/agent/getAgent",
                      Reply{200, R"({"status":true,"agent":)" + agentJson("VL00101058", 985) + "}"});
        a.session()->loadUser();
        QTRY_COMPARE(a.session()->currentAgent.get().coinBalance, 985.0);
    }

    // Slow answers while the agent presses enter again and refreshes: one
    // working menu at the end, its controllers alive.
    void trickledAnswersUnderRepeatedPresses() {
        ChaosRig rig;
        rig.server.chaosEverywhere(Chaos::Trickle);
        rig.typeLogin();
        auto* session = rig.app->session();
        session->login();
        QTest::qWait(300);
        session->login();
        QTRY_VERIFY_WITH_TIMEOUT(rig.menu(), 10000);
        for (int i = 0; i < 4; ++i) {
            if (rig.menu()) clickAt(rig.menu(), 0.2, 0.92);
            session->login(); // the agent's enter press reaches a login screen no more, but may race one
            QTest::qWait(250);
        }
        QTest::qWait(2500);
        QTRY_COMPARE(rig.app->app.navigator().routeNames(), QStringList{"/menu"});
        QCOMPARE(rig.app->app.findChildren<vl::Menu*>().size(), qsizetype(1));
        const size_t reads = rig.server.count("/agent/getAgent");
        clickAt(rig.menu(), 0.2, 0.92);
        QTRY_VERIFY_WITH_TIMEOUT(rig.server.count("/agent/getAgent") > reads, 10000);
        QVERIFY(windowAnswers());
    }

    // The start-up probe of a server that answers 5 MB writes one short line.
    void probeWritesOneShortLine() {
        ConsoleCapture console;
        ChaosServer server;
        server.on("", R"({"message":"betting server up"})");
        server.chaos("", Chaos::Large);
        TestApp a(server.baseUrl(), true);
        QTRY_VERIFY_WITH_TIMEOUT(!console.lines.isEmpty(), 20000);
        QCOMPARE(console.lines.size(), 1);
        QVERIFY(console.lines[0].size() < vl::limits::maxConsoleChars + 40);
        QVERIFY(console.lines[0].startsWith(QStringLiteral("{\"padding\":\"xxx")));
    }

    // An answer beyond the size limit fails the call without being read.
    void oversizedAnswerIsRefused() {
        ChaosRig rig;
        QVERIFY(rig.logIn());
        rig.server.chaos("/agent/getAgent", Chaos::Oversized);
        const qsizetype lines = rig.console.lines.size();
        clickAt(rig.menu(), 0.2, 0.92);
        QTRY_VERIFY_WITH_TIMEOUT(rig.console.contains(QStringLiteral("the rest was not read")), 20000);
        QVERIFY(rig.console.lines.size() > lines);
        QCOMPARE(rig.balance(), 1000.0);
    }
};

QTEST_MAIN(TestReliability)
#include "tst_reliability.moc"
