// The menu screen in the whole client against a scripted server: click
// zones, the two lists, their buttons and boxes, the transfer dialog, and a
// new menu after logout and login.
#include "MenuFixture.h"
#include "TestApp.h"
#include "menu/Menu.h"
#include "menu/MenuController.h"
#include "menu/MenuZones.h"
#include "menu/PointsTransferWidget.h"
#include "menu/RecievableController.h"
#include "menu/Recievables.h"
#include "menu/TransferableController.h"
#include "menu/Transferables.h"
#include "ui/ReachBanner.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace vl;
using namespace menutest;

namespace {
const std::string listPath = "/getAllTransferables";
const std::string deletePath = "/deleteTransferable";
// Both lists get the same answers (one path); each shows its own column.
const std::string twoRecords = "[" + transfer("a", "VL2002", "VL1001", 100) + "," +
                               R"({"_id":7,"transferedFrom":"VL3003","transferedTo":"VL1001","amount":50})" +
                               "]";

// A press where the agent's finger lands: on whatever part is there.
void clickAt(QWidget* root, QPoint p) {
    QWidget* target = root->childAt(p);
    if (!target) target = root;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(root, p));
}

void clickRow(TransferListView* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(list->viewport()->width() / 2, list->rowRect(row).center().y()));
}

QColor rowColour(TransferListView* list, int row) {
    return list->viewport()->grab().toImage().pixelColor(1, list->rowRect(row).center().y());
}
} // namespace

class TestMenuScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<vltest::ScriptedServer> server;
    std::unique_ptr<vltest::TestApp> client;
    QPointer<Menu> shown;

    void start(const std::vector<std::string>& lists = {twoRecords}) {
        for (const std::string& l : lists)
            server->onJson(listPath, l);
        server->onJson("/agent/login", R"({"isAuth":true,"agent":)" + agentJson() + "}");
        server->onJson("/agent/getAgent", R"({"status":true,"agent":)" + agentJson() + "}");
        logIn();
    }
    void logIn() {
        LoginController* session = client->session();
        session->loginIdInput.set(QStringLiteral("VL1001"));
        session->passwordInput.set(QStringLiteral("secret"));
        session->login();
        QTRY_VERIFY(qobject_cast<Menu*>(client->top()));
        shown = qobject_cast<Menu*>(client->top());
    }
    // The menu stays underneath while a dialog is over it.
    Menu* menu() { return shown; }
    Recievables* incoming() { return menu()->findChild<Recievables*>(); }
    Transferables* outgoing() { return menu()->findChild<Transferables*>(); }
    template <typename T> T* part(const char* name) {
        return menu()->findChild<T*>(QString::fromLatin1(name));
    }
    QPoint at(double fx, double fy) { return QPoint(int(fx * menu()->width()), int(fy * menu()->height())); }

private slots:
    void init() {
        server = std::make_unique<vltest::ScriptedServer>();
        client = std::make_unique<vltest::TestApp>(server->baseUrl());
    }
    void cleanup() {
        client.reset();
        server.reset();
    }

    void zoneBounds_data() {
        QTest::addColumn<double>("fx");
        QTest::addColumn<double>("fy");
        QTest::addColumn<int>("zone");
        const int none = int(MenuZone::None), refresh = int(MenuZone::Refresh),
                  transfer = int(MenuZone::PointsTransfer);
        QTest::newRow("transfer: inside") << 0.5 << 0.2 << transfer;
        QTest::newRow("transfer: corner 0.44, 0.27") << 0.44 << 0.27 << transfer;
        QTest::newRow("transfer: corner 0.63, 0.18") << 0.63 << 0.18 << transfer;
        QTest::newRow("transfer: y 0.28") << 0.5 << 0.28 << none;
        QTest::newRow("transfer: y 0.17") << 0.5 << 0.17 << none;
        QTest::newRow("transfer: x 0.43") << 0.43 << 0.2 << none;
        QTest::newRow("transfer: x 0.64") << 0.64 << 0.2 << none;
        QTest::newRow("refresh: inside") << 0.1 << 0.92 << refresh;
        QTest::newRow("refresh: x 0.08") << 0.08 << 0.92 << none;
        QTest::newRow("refresh: just right of 0.08") << 0.0801 << 0.92 << refresh;
        QTest::newRow("refresh: y 0.9") << 0.1 << 0.9 << none;
        QTest::newRow("refresh: y 0.95") << 0.1 << 0.95 << none;
        QTest::newRow("refresh: y just inside both") << 0.2 << 0.9001 << refresh;
        QTest::newRow("refresh: right edge 0.30") << 0.30 << 0.92 << refresh;
        QTest::newRow("refresh: past the mark") << 0.31 << 0.92 << none;
    }
    void zoneBounds() {
        QFETCH(double, fx);
        QFETCH(double, fy);
        QFETCH(int, zone);
        QCOMPARE(int(menuZoneAt(fx, fy)), zone);
    }

    // Presses anywhere on the screen are tested, also over parts that take
    // the press themselves.
    void zonePresses_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<bool>("refresh");
        QTest::newRow("transfer zone") << "0.5,0.2" << true << false;
        QTest::newRow("below the transfer zone") << "0.5,0.285" << false << false;
        QTest::newRow("refresh mark") << "0.1,0.92" << false << true;
        QTest::newRow("select-all box inside the refresh zone") << "box" << false << true;
        QTest::newRow("below the refresh zone") << "0.1,0.96" << false << false;
    }
    void zonePresses() {
        QFETCH(QString, where);
        QFETCH(bool, dialog);
        QFETCH(bool, refresh);
        start();
        QPoint p;
        if (where == u"box") {
            const QRect box = part<QAbstractButton>("selectAllIncoming")->geometry();
            p = QPoint(box.center().x(), box.bottom());
            QVERIFY(menuZoneAt(double(p.x()) / menu()->width(), double(p.y()) / menu()->height()) ==
                    MenuZone::Refresh);
        } else {
            const QStringList xy = where.split(u',');
            p = at(xy[0].toDouble(), xy[1].toDouble());
        }
        clickAt(menu(), p);
        QCOMPARE(client->app.navigator().dialogCount(), dialog ? 1 : 0);
        QCOMPARE(part<QLabel>("status")->text(), refresh ? QStringLiteral("Refreshed") : QString());
        if (refresh) QTRY_COMPARE(server->count(listPath), size_t(4));
    }

    // The tiles' captions run along their feet: their keys sit at the top.
    void keysLeaveTheCaptionsFree() {
        start();
        for (const char* name : {"duzirOviri", "zozuv100", "tokenId", "report", "winner"}) {
            auto* tile = part<QAbstractButton>(name);
            auto* hint = tile->findChild<QWidget*>(QStringLiteral("keyHint"));
            QVERIFY2(hint && hint->isVisible(), name);
            QVERIFY2(hint->geometry().bottom() < tile->height() / 3, name);
            QCOMPARE(hint->geometry().right(), tile->width() - 1);
        }
        auto* shift = part<QAbstractButton>("shift");
        QCOMPARE(shift->findChild<QWidget*>(QStringLiteral("keyHint"))->geometry().bottom(),
                 shift->height() - 1);
    }

    void listsShowTheirRecords() {
        start();
        QTRY_COMPARE(incoming()->rowCount(), 2);
        QTRY_COMPARE(outgoing()->rowCount(), 2);
        QCOMPARE(incoming()->rowValues(0), (QStringList{"VL2002", "100", "P"}));
        QCOMPARE(incoming()->rowValues(1), (QStringList{"VL3003", "50", "null"}));
        QCOMPARE(outgoing()->rowValues(0), (QStringList{"VL1001", "100", "P"}));
    }

    void clickingARowToggles() {
        start();
        QTRY_COMPARE(incoming()->rowCount(), 2);
        clickRow(incoming(), 1);
        QCOMPARE(incoming()->controller()->selectedIds.get(), QStringList{"7"});
        QCOMPARE(rowColour(incoming(), 1), TransferListView::selectedColor);
        QCOMPARE(rowColour(incoming(), 0), QColor(Qt::white));
        clickRow(incoming(), 1);
        QVERIFY(incoming()->controller()->selectedIds.get().isEmpty());
        QCOMPARE(rowColour(incoming(), 1), QColor(Qt::white));
    }

    void selectAllBoxes_data() {
        QTest::addColumn<bool>("isIncoming");
        QTest::newRow("incoming") << true;
        QTest::newRow("outgoing") << false;
    }
    void selectAllBoxes() {
        QFETCH(bool, isIncoming);
        start();
        TransferListView* list = isIncoming ? static_cast<TransferListView*>(incoming()) : outgoing();
        auto* box = part<QAbstractButton>(isIncoming ? "selectAllIncoming" : "selectAllOutgoing");
        QTRY_COMPARE(list->rowCount(), 2);
        clickRow(list, 1);
        QTest::mouseClick(box, Qt::LeftButton);
        // The row already selected is toggled off with the others toggled on.
        QVERIFY(box->isChecked());
        QCOMPARE(list->controller()->selectedIds.get(), QStringList{"a"});
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(!box->isChecked());
        QVERIFY(list->controller()->selectedIds.get().isEmpty());
    }

    void actionButtons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("isIncoming");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("status");
        QTest::newRow("receive") << "receive" << true
                                 << QByteArray(R"({"deletedTransferables":[{"_id":"a","amount":100},)"
                                               R"({"_id":7,"amount":50}]})")
                                 << QByteArray(R"({"ids":["a","7"],"type":0})") << "1150"
                                 << "Recieved Successfully";
        QTest::newRow("reject incoming") << "rejectIncoming" << true << QByteArray(R"({"status":true})")
                                         << QByteArray(R"({"ids":["a","7"],"type":1})") << "1000"
                                         << "";
        QTest::newRow("withdraw outgoing") << "withdrawOutgoing" << false << QByteArray(R"({"status":true})")
                                           << QByteArray(R"({"ids":["a","7"],"type":0})") << "1000"
                                           << "";
    }
    void actionButtons() {
        QFETCH(QString, button);
        QFETCH(bool, isIncoming);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, body);
        QFETCH(QString, balance);
        QFETCH(QString, status);
        start({twoRecords, twoRecords, "[]"});
        server->onJson(deletePath, answer.toStdString());
        TransferListView* list = isIncoming ? static_cast<TransferListView*>(incoming()) : outgoing();
        auto* box = part<QAbstractButton>(isIncoming ? "selectAllIncoming" : "selectAllOutgoing");
        QTRY_COMPARE(list->rowCount(), 2);
        QTest::mouseClick(box, Qt::LeftButton);

        QTest::mouseClick(part<QAbstractButton>(button.toLatin1().constData()), Qt::LeftButton);
        QTRY_COMPARE(server->count(deletePath), size_t(1));
        QCOMPARE(QByteArray::fromStdString(server->requestsTo(deletePath)[0].body), body);
        QTRY_VERIFY(list->controller()->selectedIds.get().isEmpty());
        QCOMPARE(part<QLabel>("balance")->text(), balance);
        QCOMPARE(part<QLabel>("status")->text(), status);
        QTRY_COMPARE(list->rowCount(), 0); // reloaded
        QVERIFY(box->isChecked());         // the box keeps what the agent set
    }

    void unreachableBannerKeepsTheMenuInSight_data() {
        QTest::addColumn<QSize>("window");
        for (const QSize size : {QSize(1280, 720), QSize(1280, 1024), QSize(1366, 768), QSize(1920, 1080),
                                 QSize(2560, 1080), QSize(2560, 1440), QSize(3840, 2160)})
            QTest::addRow("%dx%d", size.width(), size.height()) << size;
    }
    // With the server out of reach, the banner runs along the menu's bottom
    // edge, below the logout and the refresh mark: it covers none of the
    // menu's parts, the account and the balance least of all. A game opened
    // over the menu has it along its top again, and back on the menu it
    // returns to the bottom.
    void unreachableBannerKeepsTheMenuInSight() {
        QFETCH(QSize, window);
        client->app.resize(window);
        start();
        const ReachBanner& banner = client->app.reachBanner();
        QTRY_COMPARE(menu()->size(), window);
        client->app.server().dropConnections();
        server->stop();
        client->session()->checkToken();
        QTRY_VERIFY(banner.isVisible());
        const QRect box = banner.geometry();
        QVERIFY(box.height() >= 20);
        QCOMPARE(box, QRect(0, window.height() - box.height(), window.width(), box.height()));
        for (const char* name : {"account", "balance"}) {
            const QLabel* figure = part<QLabel>(name);
            QVERIFY(figure->isVisible() && !figure->text().isEmpty());
            QVERIFY2(!box.intersects(figure->geometry()), name);
        }
        for (const QWidget* w : menu()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible()) QVERIFY2(!box.intersects(w->geometry()), qPrintable(w->objectName()));
        const QRect refreshMark(at(0.08, 0.9), at(0.30, 0.95));
        QVERIFY(!box.intersects(refreshMark));

        QTest::mouseClick(part<QAbstractButton>("zozuv100"), Qt::LeftButton);
        QTRY_COMPARE(client->route(), QStringLiteral("/vavaz100UR"));
        QCOMPARE(banner.geometry(), QRect(0, 0, window.width(), box.height()));
        QVERIFY(banner.isVisible());
        QTest::mouseClick(client->top()->findChild<QAbstractButton*>(QStringLiteral("exit")), Qt::LeftButton);
        QTRY_COMPARE(client->route(), QStringLiteral("/menu"));
        QCOMPARE(banner.geometry(), box);
    }

    void newMenuAfterLogoutAndLogin() {
        start({twoRecords, twoRecords, "[" + transfer("n", "VL5005", "VL1001", 9) + "]"});
        QTRY_COMPARE(incoming()->rowCount(), 2);
        QTRY_COMPARE(outgoing()->rowCount(), 2);
        ControllerRegistry& registry = client->app.registry();
        QPointer<MenuController> oldMenu = registry.find<MenuController>();
        QPointer<RecievableController> oldIn = registry.find<RecievableController>();
        QPointer<TransferableController> oldOut = registry.find<TransferableController>();

        QTest::mouseClick(part<QAbstractButton>("logout"), Qt::LeftButton);
        QTRY_COMPARE(client->route(), QStringLiteral("/login"));
        QTRY_VERIFY(!oldMenu && !oldIn && !oldOut);

        logIn();
        QVERIFY(registry.find<MenuController>());
        QTRY_COMPARE(incoming()->rowCount(), 1);
        QTRY_COMPARE(outgoing()->rowCount(), 1);
        QCOMPARE(incoming()->rowValues(0).front(), QStringLiteral("VL5005"));
        QCOMPARE(server->count(listPath), size_t(4));
    }

    // Far more rows than the box holds, and a value far wider than its
    // column: the box scrolls down, the value is cut to its column, and the
    // last row can be picked.
    void manyAndLongRows() {
        std::string list = "[" + transfer("r0", std::string(300, 'W'), "VL1001", 1);
        for (int i = 1; i < 500; ++i)
            list += "," + transfer("r" + std::to_string(i), "VL" + std::to_string(2000 + i), "VL1001", i);
        start({list + "]"});
        QTRY_COMPARE(incoming()->rowCount(), 500);
        Recievables* in = incoming();
        QVERIFY(in->verticalScrollBar()->maximum() > 0);
        QCOMPARE(in->horizontalScrollBar()->maximum(), 0);
        const QRect first = in->cells(in->rowRect(0)).front();
        QVERIFY(in->shownText(0, 0).endsWith(QChar(0x2026)));
        QVERIFY(QFontMetrics(in->textFont()).horizontalAdvance(in->shownText(0, 0)) <= first.width());
        QCOMPARE(in->shownText(0, 1), QStringLiteral("1")); // the other values keep their room
        in->verticalScrollBar()->setValue(in->verticalScrollBar()->maximum());
        const QRect last = in->rowRect(499);
        QVERIFY(last.top() >= 0 && last.bottom() < in->viewport()->height());
        clickRow(in, 499);
        QCOMPARE(in->controller()->selectedIds.get(), QStringList{"r499"});
    }

    void transferDialog() {
        start({twoRecords, twoRecords, "[]"});
        server->onJson("/addTransferable",
                       R"({"status":true,"message":"Transfered","agent":)" + agentJson("VL1001", 750) + "}");
        auto* menuController = client->app.registry().find<MenuController>();
        menuController->transferMessage.set(QStringLiteral("old answer"));

        clickAt(menu(), at(0.5, 0.2));
        auto* dialog = client->top()->findChild<PointsTransferWidget*>();
        QVERIFY(dialog);
        QCOMPARE(menuController->transferMessage.get(), QString());
        QTRY_COMPARE(server->count("/agent/getAgent"), size_t(1)); // the token check
        auto* pin = dialog->findChild<QLineEdit*>(QStringLiteral("pin"));
        QCOMPARE(pin->echoMode(), QLineEdit::Password);
        QCOMPARE(dialog->width(), client->app.width() / 2);

        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("account")), QStringLiteral("VL2002"));
        QTest::keyClicks(pin, QStringLiteral("pin-4321"));
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("amount")), QStringLiteral("250"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("transfer")), Qt::LeftButton);
        auto* answer = dialog->findChild<QLabel*>(QStringLiteral("answer"));
        QTRY_COMPARE(answer->text(), QStringLiteral("RESPONSE  Transfered"));
        for (const char* name : {"account", "pin", "amount"})
            QCOMPARE(dialog->findChild<QLineEdit*>(QString::fromLatin1(name))->text(), QString());
        QCOMPARE(part<QLabel>("balance")->text(), QStringLiteral("750"));
        QTRY_COMPARE(outgoing()->rowCount(), 0); // the outgoing list reloaded
        QCOMPARE(incoming()->rowCount(), 2);

        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("close")), Qt::LeftButton);
        QCOMPARE(client->app.navigator().dialogCount(), 0);
        QCOMPARE(menuController->transferMessage.get(), QString());
    }
};

QTEST_MAIN(TestMenuScreen)
#include "tst_menu_screen.moc"
