// A broken or hostile server, path by path: every flow of the menu and the
// login meets every way an answer can go wrong. Whatever comes, the client
// stays alive, the window answers, nothing is shown that the server did
// not say, and the console stays short and clean.
#include "ChaosRig.h"
#include "menu/MenuController.h"
#include "menu/PointsTransferWidget.h"

#include <QLineEdit>
#include <functional>

using namespace vltest;
using vltest::Chaos;

namespace {

enum class Flow { Login, Refresh, Lists, Receive, Reject, Withdraw, Transfer };
enum class Outcome { Applied, Refused, Waits };

const char* flowName(Flow f) {
    switch (f) {
    case Flow::Login: return "login";
    case Flow::Refresh: return "refresh";
    case Flow::Lists: return "lists";
    case Flow::Receive: return "receive";
    case Flow::Reject: return "reject";
    case Flow::Withdraw: return "withdraw";
    case Flow::Transfer: return "transfer";
    }
    return "?";
}

// What the flow must end with when its answer comes broken this way.
Outcome expected(Flow flow, Chaos mode) {
    if (mode == Chaos::Hang) return Outcome::Waits;
    if (mode == Chaos::Large || mode == Chaos::Trickle) return Outcome::Applied;
    // A list shows the values as the server wrote them.
    if (flow == Flow::Lists && (mode == Chaos::HugeNumbers || mode == Chaos::NanTexts)) return Outcome::Applied;
    // Their answer carries no number to break.
    if ((flow == Flow::Reject || flow == Flow::Withdraw) && (mode == Chaos::HugeNumbers || mode == Chaos::NanTexts))
        return Outcome::Applied;
    return Outcome::Refused;
}

const std::string deletePath = "/deleteTransferable";

} // namespace

Q_DECLARE_METATYPE(Flow)
Q_DECLARE_METATYPE(Chaos)

class TestChaos : public QObject {
    Q_OBJECT
private slots:
    void everyFlowSurvivesEveryBrokenAnswer_data() {
        QTest::addColumn<Flow>("flow");
        QTest::addColumn<Chaos>("mode");
        for (Flow f : {Flow::Login, Flow::Refresh, Flow::Lists, Flow::Receive, Flow::Reject, Flow::Withdraw,
                       Flow::Transfer})
            for (int m = int(Chaos::Malformed); m <= int(Chaos::Hang); ++m)
                QTest::addRow("%s, %s", flowName(f), chaosName(Chaos(m))) << f << Chaos(m);
    }

    void everyFlowSurvivesEveryBrokenAnswer() {
        QFETCH(Flow, flow);
        QFETCH(Chaos, mode);
        const Outcome outcome = expected(flow, mode);
        ChaosRig rig;
        ChaosServer& server = rig.server;

        if (flow == Flow::Login) {
            server.chaos("/agent/login", mode);
            rig.typeLogin();
            const qsizetype lines = rig.console.lines.size();
            rig.app->session()->login();
            QTRY_COMPARE(server.count("/agent/login"), size_t(1));
            if (outcome == Outcome::Applied) {
                QTRY_VERIFY_WITH_TIMEOUT(rig.menu(), 20000);
                QCOMPARE(rig.balance(), 1000.0);
            } else if (outcome == Outcome::Refused) {
                QTRY_VERIFY_WITH_TIMEOUT(rig.console.lines.size() > lines, 20000);
                QTRY_COMPARE(rig.app->session()->loginMessage.get(), QStringLiteral("Something went wrong"));
                QCOMPARE(rig.app->route(), QStringLiteral("/login"));
            } else {
                QTest::qWait(300);
                QCOMPARE(rig.app->session()->loginMessage.get(), QStringLiteral("Logging In...."));
                QCOMPARE(rig.app->route(), QStringLiteral("/login"));
            }
            QVERIFY(windowAnswers());
            QVERIFY2(rig.consoleIsSane(), qPrintable(rig.console.lines.join('\n').left(2000)));
            return;
        }

        QVERIFY(rig.logIn());
        vl::Menu* menu = rig.menu();
        std::string path;
        std::function<bool()> applied;
        std::function<void()> act;
        switch (flow) {
        case Flow::Refresh:
            path = "/agent/getAgent";
            server.on(path, R"({"status":true,"agent":)" + agentJson("VL00101058", 1500) + "}");
            act = [&] { clickAt(menu, 0.2, 0.92); };
            applied = [&] { return rig.balance() == 1500; };
            break;
        case Flow::Lists:
            path = "/getAllTransferables";
            server.on(path, "[" + transferRecord("t0", 100) + "," + transferRecord("t1", 50) + "]");
            act = [&] { clickAt(menu, 0.2, 0.92); };
            applied = [&] { return rig.incoming()->rowCount() >= 2 && rig.outgoing()->rowCount() >= 2; };
            break;
        case Flow::Receive:
            path = deletePath;
            server.on(path, R"({"deletedTransferables":[{"_id":"t0","amount":100}]})");
            act = [&] {
                rig.clickRow(rig.incoming(), 0);
                rig.press("receive");
            };
            applied = [&] {
                return rig.balance() == 1100 && menu->findChild<QLabel*>(QStringLiteral("status"))->text() ==
                                                    QStringLiteral("Recieved Successfully");
            };
            break;
        case Flow::Reject:
        case Flow::Withdraw:
            path = deletePath;
            server.on(path, R"({"status":true})");
            act = [&] {
                rig.clickRow(flow == Flow::Reject ? rig.incoming() : rig.outgoing(), 0);
                rig.press(flow == Flow::Reject ? "rejectIncoming" : "withdrawOutgoing");
            };
            applied = [&] {
                return (flow == Flow::Reject ? rig.incoming() : rig.outgoing())->controller()->selectedIds.get().isEmpty();
            };
            break;
        case Flow::Transfer:
            path = "/addTransferable";
            server.on(path, R"({"status":true,"message":"Transfered","agent":)" + agentJson("VL00101058", 990) + "}");
            act = [&] {
                clickAt(menu, 0.5, 0.2);
                auto* dialog = rig.app->top()->findChild<vl::PointsTransferWidget*>();
                QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("account")), QStringLiteral("VL2002"));
                QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("pin")), QStringLiteral("4321"));
                QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("amount")), QStringLiteral("10"));
                QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("transfer")), Qt::LeftButton);
            };
            applied = [&] { return rig.balance() == 990; };
            break;
        case Flow::Login:
            break;
        }
        server.chaos(path, mode);
        const size_t calls = server.count(path);
        const qsizetype lines = rig.console.lines.size();
        act();
        QTRY_VERIFY(server.count(path) > calls);
        if (outcome == Outcome::Applied) {
            QTRY_VERIFY_WITH_TIMEOUT(applied(), 20000);
        } else {
            if (outcome == Outcome::Refused) QTRY_VERIFY_WITH_TIMEOUT(rig.console.lines.size() > lines, 20000);
            QTest::qWait(outcome == Outcome::Waits ? 300 : 100);
            QVERIFY(!applied());
            QCOMPARE(rig.balance(), 1000.0);
            QCOMPARE(menu->balanceText(), QStringLiteral("1000"));
        }
        QVERIFY(windowAnswers());
        QVERIFY2(rig.consoleIsSane(), qPrintable(rig.console.lines.join('\n').left(2000)));

        // Logout works whatever is still out, and the next login is clean.
        rig.app->session()->logout();
        QCOMPARE(rig.app->route(), QStringLiteral("/login"));
        server.chaosEverywhere(Chaos::None);
        server.on("/agent/login", loginAnswer(777, "tok-2"));
        QVERIFY(rig.logIn());
        QCOMPARE(rig.balance(), 777.0);
        QVERIFY(windowAnswers());
    }
};

QTEST_MAIN(TestChaos)
#include "tst_chaos.moc"
