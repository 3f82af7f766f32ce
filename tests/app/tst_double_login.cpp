// Logins that overlap: the agent presses enter again while the server is
// still answering the first. Whatever the order of the answers, the client
// must end on one working menu whose controllers are all alive.
#include "Agents.h"
#include "ScriptedServer.h"
#include "TestApp.h"
#include "menu/Menu.h"
#include "menu/MenuController.h"
#include "menu/PointsTransferWidget.h"
#include "menu/RecievableController.h"
#include "menu/Recievables.h"
#include "menu/TransferableController.h"
#include "session/Login.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>

using namespace vltest;
using namespace std::chrono_literals;

namespace {

const std::string incoming =
    R"([{"_id":"t1","transferedFrom":"VL2002","transferedTo":"VL00101058","amount":100,"type":"P"}])";

std::string accepted(const std::string& token) {
    return R"({"isAuth":true,"agent":)" + agentJson("VL00101058", 1000, 0, 0, token) + "}";
}

// Where the agent's finger lands on the window.
void clickAt(QWidget* root, double fx, double fy) {
    const QPoint p(int(fx * root->width()), int(fy * root->height()));
    QWidget* target = root->childAt(p);
    if (!target) target = root;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(root, p));
}

} // namespace

class TestDoubleLogin : public QObject {
    Q_OBJECT
private slots:
    // Each row: the login answers in the order the presses reach the server,
    // how long each takes, and the token of the login the menu must show.
    void overlappingLoginsEndOnOneWorkingMenu_data() {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QList<int>>("delaysMs");
        QTest::addColumn<QString>("finalToken");

        QTest::newRow("two successes") << QStringList{"tok-1", "tok-2"} << QList<int>{400, 400} << "tok-2";
        QTest::newRow("three successes")
            << QStringList{"tok-1", "tok-2", "tok-3"} << QList<int>{300, 300, 300} << "tok-3";
        QTest::newRow("refused, then a late success")
            << QStringList{"refused", "tok-2"} << QList<int>{100, 600} << "tok-2";
        QTest::newRow("success, then a late refusal")
            << QStringList{"tok-1", "refused"} << QList<int>{100, 600} << "tok-1";
    }

    void overlappingLoginsEndOnOneWorkingMenu() {
        QFETCH(QStringList, answers);
        QFETCH(QList<int>, delaysMs);
        QFETCH(QString, finalToken);

        ScriptedServer server;
        for (int i = 0; i < answers.size(); ++i) {
            const std::string body = answers[i] == u"refused"
                                         ? std::string(R"({"isAuth":false,"message":"Wrong password"})")
                                         : accepted(answers[i].toStdString());
            server.on("/agent/login", Reply{200, body, std::chrono::milliseconds(delaysMs[i])});
        }
        server.onJson("/getAllTransferables", incoming);
        server.onJson("/agent/getAgent", R"({"status":true,"agent":)" +
                                             agentJson("VL00101058", 1000, 0, 0, finalToken.toStdString()) +
                                             "}");
        server.onJson("/deleteTransferable", R"({"deletedTransferables":[{"_id":"t1","amount":100}]})");

        TestApp a(server.baseUrl());
        // Every menu controller the agent could have reached, as menus appear.
        QList<QPointer<vl::MenuController>> seen;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!qobject_cast<vl::Menu*>(a.top())) return;
            QPointer<vl::MenuController> c = a.app.registry().find<vl::MenuController>();
            if (!seen.contains(c)) seen << c;
        });
        watch.start(5);
        auto* login = qobject_cast<vl::Login*>(a.top());
        login->accountField()->setFocus();
        QTest::keyClicks(login->accountField(), QStringLiteral("VL00101058"));
        QTest::keyClicks(login->passwordField(), QStringLiteral("pw"));
        for (int i = 0; i < answers.size(); ++i) {
            clickAt(&a.app, 1.0 / 3 + 0.05, 0.93); // the enter button, pressed again and again
            QTRY_COMPARE(server.count("/agent/login"), size_t(i + 1));
        }

        // Every login has been answered and the screens have settled.
        QTRY_COMPARE(a.session()->currentAgent.get().token, finalToken);
        QTest::qWait(*std::max_element(delaysMs.begin(), delaysMs.end()) + 100);
        QTRY_COMPARE(a.app.navigator().routeNames(), QStringList{"/menu"});
        QTRY_COMPARE(a.app.findChildren<vl::Menu*>().size(), qsizetype(1));
        watch.stop();
        // Only the shown menu's controller is alive; the earlier ones are gone.
        QVERIFY(!seen.isEmpty());
        QCOMPARE(std::count_if(seen.begin(), seen.end(), [](const auto& c) { return !c.isNull(); }), 1);

        auto* menu = qobject_cast<vl::Menu*>(a.top());
        QVERIFY(menu);
        vl::ControllerRegistry& registry = a.app.registry();
        QPointer<vl::MenuController> menuController = registry.find<vl::MenuController>();

        // The transfer dialog opens over the live menu.
        clickAt(menu, 0.5, 0.2);
        QCOMPARE(a.app.navigator().dialogCount(), 1);
        QVERIFY(a.top()->findChild<vl::PointsTransferWidget*>());
        QTest::keyClick(a.top(), Qt::Key_Escape);
        QCOMPARE(a.app.navigator().dialogCount(), 0);

        // A row, Receive and Refresh reach live controllers and the server.
        auto* list = menu->findChild<vl::Recievables*>();
        QTRY_COMPARE(list->rowCount(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(list->viewport()->width() / 2, list->rowRect(0).center().y()));
        QCOMPARE(list->controller()->selectedIds.get(), QStringList{"t1"});
        QTest::mouseClick(menu->findChild<QAbstractButton*>(QStringLiteral("receive")), Qt::LeftButton);
        QTRY_COMPARE(server.count("/deleteTransferable"), size_t(1));
        QCOMPARE(QByteArray::fromStdString(server.requestsTo("/deleteTransferable")[0].body),
                 QByteArray(R"({"ids":["t1"],"type":0})"));
        QTRY_COMPARE(menu->findChild<QLabel*>(QStringLiteral("status"))->text(),
                     QStringLiteral("Recieved Successfully"));

        const size_t agentReads = server.count("/agent/getAgent");
        clickAt(menu, 0.2, 0.92); // the refresh mark
        QTRY_VERIFY(server.count("/agent/getAgent") > agentReads);
        QVERIFY(menuController);
        QCOMPARE(registry.find<vl::MenuController>(), menuController.data());
    }
};

QTEST_MAIN(TestDoubleLogin)
#include "tst_double_login.moc"
