// The client against the reference server, both in this process, over real
// HTTP on 127.0.0.1.
#include "Fakes.h"
#include "LiveServer.h"
#include "TestApp.h"
#include "app/MyApp.h"
#include "app/Navigator.h"
#include "menu/MenuController.h"
#include "menu/RecievableController.h"
#include "menu/TransferableController.h"
#include "session/Login.h"
#include "session/LoginController.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <vl_server/Server.h>

using namespace std::chrono;
using namespace vltest;

class TestEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void loginShowsTheMenuAndLogoutReturns() {
        LiveServer live;
        Client c(live);
        c.loginThroughTheScreen(QStringLiteral("VL00101059"), QString::fromStdString(kPassword));
        QTRY_COMPARE(c.app.navigator().topRoute(), QStringLiteral("/menu"));
        QCOMPARE(c.top()->findChild<QLabel*>(QStringLiteral("account"))->text(),
                 QStringLiteral("VL00101059"));
        const auto balance = live.server->balances("VL00101059")->coinBalance;
        QCOMPARE(c.top()->findChild<QLabel*>(QStringLiteral("balance"))->text(), QString::number(balance));
        QCOMPARE(c.session()->currentAgent.get().pin, QString::fromStdString(kPin));

        QTest::mouseClick(c.top()->findChild<QAbstractButton*>(QStringLiteral("logout")), Qt::LeftButton);
        QTRY_COMPARE(c.app.navigator().topRoute(), QStringLiteral("/login"));
        QCOMPARE(c.session()->currentAgent.get(), vl::LoginModel::empty());
    }

    void wrongPasswordShowsTheServersMessage() {
        LiveServer live;
        Client c(live);
        c.loginThroughTheScreen(QStringLiteral("VL00101059"), QStringLiteral("nope"));
        QTRY_VERIFY(c.session()->loginMessage.get() != QStringLiteral("Logging In...."));
        QVERIFY(!c.session()->loginMessage.get().isEmpty());
        QVERIFY(c.session()->loginMessage.get() != QStringLiteral("Something went wrong"));
        QCOMPARE(c.app.navigator().topRoute(), QStringLiteral("/login"));
    }

    void aLoginElsewhereLogsTheFirstTerminalOutAtItsNextCheck() {
        LiveServer live;
        Client first(live);
        Client second(live);
        for (Client* c : {&first, &second}) {
            c->loginThroughTheScreen(QStringLiteral("VL00101060"), QString::fromStdString(kPassword));
            QTRY_COMPARE(c->app.navigator().topRoute(), QStringLiteral("/menu"));
        }
        second.session()->checkToken();
        first.session()->checkToken();
        QTRY_COMPARE(first.app.navigator().topRoute(), QStringLiteral("/login"));
        QTest::qWait(200);
        QCOMPARE(second.app.navigator().topRoute(), QStringLiteral("/menu"));
    }

    // Points sent by one agent appear in the other's incoming list after a
    // refresh, are received, and both balances add up on both sides.
    void transferBetweenTwoTerminals() {
        LiveServer live;
        Client sender(live);
        Client receiver(live);
        sender.loginThroughTheScreen(QStringLiteral("VL00101058"), QString::fromStdString(kPassword));
        receiver.loginThroughTheScreen(QStringLiteral("VL00101059"), QString::fromStdString(kPassword));
        QTRY_COMPARE(sender.route(), QStringLiteral("/menu"));
        QTRY_COMPARE(receiver.route(), QStringLiteral("/menu"));
        const auto senderOpening = live.server->balances("VL00101058")->coinBalance;
        const auto receiverOpening = live.server->balances("VL00101059")->coinBalance;

        auto* menu = sender.app.registry().find<vl::MenuController>();
        menu->transferPoints(QStringLiteral("VL00101059"), 250);
        QTRY_VERIFY(!menu->transferMessage.get().isEmpty());
        QTRY_COMPARE(sender.session()->currentAgent.get().coinBalance, double(senderOpening - 250));
        QTRY_COMPARE(menu->outgoing()->transferList.get().size(), size_t(1));

        auto* incoming = receiver.app.registry().find<vl::RecievableController>();
        receiver.app.registry().find<vl::MenuController>()->refreshData();
        QTRY_COMPARE(incoming->transferList.get().size(), size_t(1));
        const auto& record = incoming->transferList.get().front();
        QCOMPARE(QString::fromStdString(record.at("transferedFrom").get<std::string>()),
                 QStringLiteral("VL00101058"));
        incoming->addToSelectedRecievable(vl::TransferListController::idText(record));
        incoming->recievePoints();
        QTRY_COMPARE(incoming->statusMessage.get(), QStringLiteral("Recieved Successfully"));
        QCOMPARE(receiver.session()->currentAgent.get().coinBalance, double(receiverOpening + 250));
        QTRY_VERIFY(incoming->transferList.get().empty());

        QCOMPARE(live.server->balances("VL00101058")->coinBalance, senderOpening - 250);
        QCOMPARE(live.server->balances("VL00101059")->coinBalance, receiverOpening + 250);
        menu->refreshData();
        QTRY_VERIFY(menu->outgoing()->transferList.get().empty());
    }

    // Winnings credited by a real draw are taken into the balance, and the
    // server accepts the balance the client computed.
    void takeOfRealWinnings() {
        LiveServer live;
        Client c(live);
        c.loginThroughTheScreen(QStringLiteral("VL00101061"), QString::fromStdString(kPassword));
        QTRY_COMPARE(c.app.navigator().topRoute(), QStringLiteral("/menu"));
        const auto opening = live.server->balances("VL00101061")->coinBalance;

        vl::OrderedJson bet;
        bet["agentId"] = "VL00101061";
        bet["agentName"] = "VL00101061";
        bet["token"] = "731554";
        bet["betId"] = vl::server::Server::slotId(live.time(), 0);
        bet["numbersChosen"] = vl::OrderedJson::array({{{"number", "42"}, {"points", 10}}});
        bet["betType"] = 0;
        const vl::CallHeaders auth{true, c.session()->currentAgent.get().token};
        bool placed = false;
        placeBet(&c.app.server(), bet, auth, &placed);
        QTRY_VERIFY(placed);

        live.advance(minutes(5));
        live.server->settleDueDraws();
        c.session()->loadUser();
        QTRY_COMPARE(c.session()->currentAgent.get().derirAmountWon, 900.0);

        c.session()->takeCoinBalance(0);
        QTRY_COMPARE_WITH_TIMEOUT(live.server->balances("VL00101061")->coinBalance, opening - 10 + 900, 5000);
        QCOMPARE(live.server->balances("VL00101061")->derirAmountWon, 0);
        QTRY_COMPARE(c.session()->currentAgent.get().coinBalance, double(opening - 10 + 900));
    }
};

QTEST_MAIN(TestEndToEnd)
#include "tst_e2e.moc"
