// A seeded monkey: thousands of random clicks, key presses and typing over
// every screen and dialog the client has, logged in against the scripted
// server. The process must live and the navigator's stack stay sane.
//   VL_MONKEY_ACTIONS=N and VL_MONKEY_SEED=S run a longer or another run by hand.
#include "ChaosRig.h"
#include "ScriptedServer.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QApplication>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

using namespace vltest;

namespace {

const QStringList knownRoutes = {"/login", "/menu", "/vavaz100UR", "/duzirOviri"};

// The stack as the app may have it: one base screen ("/login" or "/menu"),
// games only over the menu, dialogs only over the menu or another dialog
// (at most three: a report hub, a report, the lookup its View opens), and
// every route a known one.
bool stackIsSane(vl::Navigator& nav, QString* why) {
    const QStringList names = nav.routeNames();
    *why = names.join(u',');
    if (names.isEmpty() || !nav.topWidget()) return false;
    if (names.front() != u"/login" && names.front() != u"/menu") return false;
    int routes = 0;
    for (int i = 0; i < names.size(); ++i) {
        if (names[i] == u"dialog") {
            if (names[i - 1] != u"/menu" && names[i - 1] != u"dialog") return false;
            continue;
        }
        ++routes;
        if (!knownRoutes.contains(names[i]) || (i > 0 && names[i - 1] != u"/menu")) return false;
    }
    return routes <= 2 && nav.dialogCount() <= 3 && nav.dialogCount() == names.count(QStringLiteral("dialog"));
}

// Never the login screen's close button: it ends the process, by design.
bool allowed(QWidget* w) {
    return w && !(w->objectName() == u"close" && w->parentWidget() &&
                  w->parentWidget()->metaObject()->className() == QByteArray("vl::Login"));
}

class Monkey {
public:
    Monkey(TestApp& app, quint32 seed)
        : m_app(app)
        , m_rng(seed) {
        // A popup (a calendar's month menu, a drop-down) runs its own event
        // loop until dismissed; a person would dismiss it, so the monkey does.
        m_dismiss.setInterval(20);
        QObject::connect(&m_dismiss, &QTimer::timeout, [] {
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        });
        m_dismiss.start();
    }

    void act() {
        QWidget* root = &m_app.app;
        const int kind = m_rng.bounded(100);
        if (kind < 35) { // a control of the screen on top
            const QList<QWidget*> targets = controls();
            if (targets.isEmpty()) return;
            QWidget* w = targets[m_rng.bounded(int(targets.size()))];
            if (auto* edit = qobject_cast<QLineEdit*>(w); edit && m_rng.bounded(2)) {
                edit->setFocus();
                QTest::keyClicks(edit, randomText());
                return;
            }
            QTest::mouseClick(w, Qt::LeftButton, {},
                              QPoint(m_rng.bounded(std::max(1, w->width())), m_rng.bounded(std::max(1, w->height()))));
        } else if (kind < 70) { // anywhere on the window
            const QPoint p(m_rng.bounded(root->width()), m_rng.bounded(root->height()));
            QWidget* target = root->childAt(p);
            if (!target) target = root;
            if (!allowed(target)) return;
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(root, p));
        } else if (kind < 90) { // a key where the focus is
            static const Qt::Key keys[] = {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab,
                                           Qt::Key_Backspace, Qt::Key_Space, Qt::Key_1, Qt::Key_A,
                                           Qt::Key_Up, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Delete};
            QWidget* w = QApplication::focusWidget();
            QTest::keyClick(w ? w : m_app.top(), keys[m_rng.bounded(int(std::size(keys)))]);
        } else if (kind < 97) { // the window changes size
            const QSize sizes[] = {{1280, 720}, {1920, 1080}, {800, 600}, {1024, 768}};
            root->resize(sizes[m_rng.bounded(4)]);
        } else {
            QTest::qWait(m_rng.bounded(60));
        }
        QCoreApplication::processEvents();
    }

private:
    QList<QWidget*> controls() {
        QList<QWidget*> out;
        QWidget* top = m_app.top();
        if (!top) return out;
        for (QWidget* w : top->findChildren<QWidget*>()) {
            if (!w->isVisible() || !allowed(w)) continue;
            if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                (w->parentWidget() && qobject_cast<QAbstractScrollArea*>(w->parentWidget())))
                out << w;
        }
        return out;
    }

    QString randomText() {
        static const QString alphabet = QStringLiteral("0123456789VL4321 -+.abc");
        QString s;
        for (int i = m_rng.bounded(1, 12); i > 0; --i) s += alphabet[m_rng.bounded(int(alphabet.size()))];
        return s;
    }

    TestApp& m_app;
    QRandomGenerator m_rng;
    QTimer m_dismiss;
};

} // namespace

class TestMonkey : public QObject {
    Q_OBJECT
private slots:
    void randomUseKeepsTheClientSane_data() {
        QTest::addColumn<quint32>("seed");
        const QByteArray seed = qgetenv("VL_MONKEY_SEED");
        if (!seed.isEmpty()) {
            QTest::newRow(seed.constData()) << seed.toUInt();
            return;
        }
        for (quint32 s : {1u, 4242u, 20261215u}) QTest::addRow("seed %u", s) << s;
    }

    void randomUseKeepsTheClientSane() {
        QFETCH(quint32, seed);
        const int actions = qEnvironmentVariableIsSet("VL_MONKEY_ACTIONS")
                                ? qEnvironmentVariableIntValue("VL_MONKEY_ACTIONS")
                                : 3000;
        ScriptedServer server;
        server.onJson("/agent/login", R"({"isAuth":true,"agent":)" + agentJson() + "}");
        server.onJson("/agent/getAgent", R"({"status":true,"agent":)" + agentJson() + "}");
        server.onJson("/agent/update", R"({"data":)" + agentJson() + "}");
        server.onJson("/getAllTransferables",
                      R"([{"_id":"t1","transferedFrom":"VL2002","transferedTo":"VL00101058","amount":100,"type":"P"},)"
                      R"({"_id":"t2","transferedFrom":"VL00101058","transferedTo":"VL3003","amount":5,"type":"P"}])");
        server.onJson("/deleteTransferable", R"({"status":true,"deletedTransferables":[{"_id":"t1","amount":100}]})");
        server.onJson("/addTransferable",
                      R"({"status":true,"message":"Transfered","agent":)" + agentJson("VL00101058", 990) + "}");
        // The games and reports answer as a live server would, so the run
        // goes past their opening calls into the boards and tables.
        server.onJson("/getLastWinners", R"({"result":[{"betId":"2026121510300","winningNumber":"07",)"
                                         R"("winnerCard":"SPADE"},{"winningNumber":"12","winnerCard":"DIAMOND"}]})");
        server.onJson("/bet/getCoinDetails", R"({"status":true,"agent":)" + agentJson("VL00101058", 1000, 20, 30) + "}");
        server.onJson("/agent/placeBet", R"({"status":true,"agent":)" + agentJson("VL00101058", 950) + "}");
        const std::string numberTicket =
            R"({"agentId":"VL00101058","token":"731555","betId":"2026121510300","settled":false,)"
            R"("numbersChosen":[{"number":"A3","points":10}]})";
        server.onJson("/getTokenDetails", R"({"result":[)" + numberTicket + "]}");
        server.onJson("/getWinner", R"({"result":{"betId":"2026121510300","winningNumber":"07","winnerCard":"SPADE"}})");
        server.onJson("/getAllAgents", R"({"data":[{"userName":"VL00101058"},{"userName":"VL00101077"}]})");
        server.onJson("/getAgentTokenDetails", R"({"result":[)" + numberTicket + "," + numberTicket + "]}");
        server.onJson("/betOnParticularDate", R"({"result":[)" + numberTicket + "]}");
        ConsoleCapture console;
        TestApp app(server.baseUrl());
        Monkey monkey(app, seed);
        QStringList seen;
        for (int i = 0; i < actions; ++i) {
            monkey.act();
            QString why;
            QVERIFY2(stackIsSane(app.app.navigator(), &why),
                     qPrintable(QStringLiteral("action %1: %2").arg(i).arg(why)));
            const QString route = app.route();
            if (!seen.contains(route)) seen << route;
        }
        QTest::qWait(100);
        QVERIFY(seen.contains(QStringLiteral("/menu"))); // it got past the login
        // Both games are a click away on the menu, and the run reaches them.
        QVERIFY2(seen.contains(QStringLiteral("/vavaz100UR")) && seen.contains(QStringLiteral("/duzirOviri")),
                 qPrintable(seen.join(u',')));
        // The report dialogs were opened and asked too.
        QVERIFY(server.count("/getTokenDetails") + server.count("/getAgentTokenDetails") +
                    server.count("/betOnParticularDate") >
                0);
        QVERIFY(windowAnswers());
    }
};

QTEST_MAIN(TestMonkey)
#include "tst_monkey.moc"
