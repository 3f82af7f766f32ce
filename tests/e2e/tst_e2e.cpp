// The client against the reference server, both in this process, over real
// HTTP on 127.0.0.1.
#include "Fakes.h"
#include "LiveServer.h"
#include "PdfReader.h"
#include "TestApp.h"
#include "app/MyApp.h"
#include "app/Navigator.h"
#include "derir_patta/AddDuzirOviriCardsController.h"
#include "derir_patta/DorevOduvi.h"
#include "derir_patta/GetDuzirOviriWinnerController.h"
#include "menu/MenuController.h"
#include "menu/RecievableController.h"
#include "menu/TransferRecords.h"
#include "menu/TransferableController.h"
#include "session/Login.h"
#include "session/LoginController.h"
#include "ui/Fractions.h"
#include "ui/Pictures.h"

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
        QCOMPARE(incoming->transferList.get().at(0, vl::transfers::Counterpart),
                 QStringLiteral("VL00101058"));
        incoming->addToSelectedRecievable(incoming->transferList.get().at(0, vl::transfers::Id));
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

        c.session()->takeCoinBalance(vl::Game::Zozuv100);
        QTRY_COMPARE_WITH_TIMEOUT(live.server->balances("VL00101061")->coinBalance, opening - 10 + 900, 5000);
        QCOMPARE(live.server->balances("VL00101061")->derirAmountWon, 0);
        QTRY_COMPARE(c.session()->currentAgent.get().coinBalance, double(opening - 10 + 900));
    }
    // A card bet through the screen: placed, the balance follows, the ticket
    // prints and reads back; after the draw the result pictures show.
    void cardBetThroughTheScreen() {
        LiveServer live;
        Client c(live);
        c.loginThroughTheScreen(QStringLiteral("VL00101058"), QString::fromStdString(kPassword));
        QTRY_COMPARE(c.route(), QStringLiteral("/menu"));
        const auto opening = live.server->balances("VL00101058")->coinBalance;
        QTest::mouseClick(c.top()->findChild<QAbstractButton*>(QStringLiteral("duzirOviri")), Qt::LeftButton);
        QTRY_COMPARE(c.route(), QStringLiteral("/duzirOviri"));
        auto* screen = qobject_cast<vl::DorevOduvi*>(c.top());
        QVERIFY(screen);
        auto* cards = c.app.registry().find<vl::AddDuzirOviriCardsController>();
        // The opening re-reads the agent; let those answers land first so the
        // placement's record is the last word on the balance.
        QTest::qWait(1000);
        // Stakes are not taken while a draw closes; start well inside a slot.
        QTRY_VERIFY_WITH_TIMEOUT(cards->minutesLeft.get() > 0 || cards->secondsLeft.get() > 15, 20000);
        // The server's clock stood still since it started, maybe in the slot
        // before: bring it to the terminal's time, or the slot ids differ.
        live.set(QDateTime::currentDateTime());
        const auto tap = [screen](double fx, double fy) {
            QTest::mouseClick(screen, Qt::LeftButton, {},
                              QPoint(int(fx * screen->width()), int(fy * screen->height())));
        };
        tap(0.53, 0.55); // chip 100
        tap(0.33, 0.40); // HEART 5
        tap(0.53, 0.45); // chip 50
        tap(0.45, 0.80); // DIAMOND 12
        QCOMPARE(cards->totalPoints.get(), 150);
        tap(0.11, 0.84); // Bet OK
        QTRY_COMPARE(screen->messageText(), QStringLiteral("Bet Placed Successfully"));
        QCOMPARE(live.server->balances("VL00101058")->coinBalance, opening - 150);
        QTRY_COMPARE(screen->findChild<QLabel*>(QStringLiteral("balance"))->text(),
                     QString::number(opening - 150));

        QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("print")), Qt::LeftButton);
        QTRY_COMPARE(c.printer->requests.size(), 1);
        const PdfReader ticket(c.printer->requests.first().jobName); // the file as saved
        QVERIFY(ticket.ok);
        QVERIFY2(ticket.text.contains(QStringLiteral("Total : 150")), qPrintable(ticket.text));
        QVERIFY(ticket.text.contains(QStringLiteral("ID : ") + screen->ticketToken()));

        // The draw (HEART 5 wins), then what the countdown does at the slot end.
        live.advance(minutes(5));
        live.server->settleDueDraws();
        cards->timeIntervalEnded();
        auto* results = c.app.registry().find<vl::GetDuzirOviriWinnerController>();
        QTRY_VERIFY(results->latestWinner.get().has_value());
        QCOMPARE(results->latestWinner.get()->picturePath(), QStringLiteral("assets/Taash/05.png"));
        QTRY_VERIFY(c.session()->currentAgent.get().pattaAmountWon > 0);
        QCoreApplication::processEvents();
        const QImage shot = screen->grab().toImage();
        const QRect latest = vl::Fractions(screen->size()).fromRightBottom(0.02, 0.1, 0.1, 0.2);
        const QImage card =
            vl::pictures::scaled(QStringLiteral("assets/Taash/05.png"), latest.size()).toImage();
        QCOMPARE(shot.pixelColor(latest.center()), card.pixelColor(latest.center() - latest.topLeft()));
    }
};

QTEST_MAIN(TestEndToEnd)
#include "tst_e2e.moc"
