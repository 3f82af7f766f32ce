#include "core/ControllerRegistry.h"

#include <QTest>

using vl::Controller;
using vl::ControllerRegistry;

namespace {

// Counts starts and closes per instance so each rule can be observed.
struct Log {
    QStringList events;
};

class Probe : public Controller {
public:
    Probe(Log& log, QString name)
        : m_log(log)
        , m_name(std::move(name)) {}
    ~Probe() override { m_log.events << m_name + QStringLiteral(":deleted"); }
    void onInit() override { m_log.events << m_name + QStringLiteral(":init"); }
    void onClose() override { m_log.events << m_name + QStringLiteral(":close"); }
    QString name() const { return m_name; }

private:
    Log& m_log;
    QString m_name;
};

class MenuBound : public Probe {
    using Probe::Probe;
};
class Permanent : public Probe {
    using Probe::Probe;
};
class DialogBound : public Probe {
    using Probe::Probe;
};

} // namespace

class TestRegistry : public QObject {
    Q_OBJECT
private slots:
    void registerTwiceKeepsTheFirst() {
        Log log;
        ControllerRegistry reg;
        reg.routePushed(1, false);
        auto* first = reg.put(std::make_unique<MenuBound>(log, "a"));
        auto* second = reg.put(std::make_unique<MenuBound>(log, "b"));
        QCOMPARE(second, first);
        QCOMPARE(reg.find<MenuBound>()->name(), QStringLiteral("a"));
        // The duplicate is dropped without ever being started.
        QCOMPARE(log.events, (QStringList{"a:init", "b:deleted"}));
    }

    void lookupOfUnknownTypeFails() {
        ControllerRegistry reg;
        QVERIFY_THROWS_EXCEPTION(vl::ControllerNotFound, reg.find<MenuBound>());
    }

    // One row per route event sequence; the expected log shows which rule fired.
    void lifetimes_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("stillRegistered");

        QTest::newRow("page disposed after back releases its controllers")
            << "push 1; push 2; put menu m1; back-to 1; dispose 2"
            << QStringList{"m1:init", "m1:close", "m1:deleted"} << false;
        QTest::newRow("removed but not yet disposed keeps it until disposal")
            << "push 1; put menu m1; push 2; remove 1" << QStringList{"m1:init"} << true;
        QTest::newRow("logout/login: new instance replaces the marked one, old dropped at disposal")
            << "push 1; put menu m1; push 2; remove 1; push 3; remove 2; put menu m2; dispose 1"
            << QStringList{"m1:init", "m2:init", "m1:close", "m1:deleted"} << true;
        QTest::newRow("permanent entries survive their route")
            << "push 1; put permanent p1; push 2; remove 1; dispose 1; put permanent p2"
            << QStringList{"p1:init", "p2:deleted"} << true;
        QTest::newRow("dialog-bound controllers are never released")
            << "push 1; push 2 dialog; put dialog d1; back-to 1; remove 2; dispose 2; put dialog d2"
            << QStringList{"d1:init", "d2:deleted"} << true;
        QTest::newRow("a route that is only covered releases nothing")
            << "push 1; put menu m1; push 2; dispose 2" << QStringList{"m1:init"} << true;
        // Replace-all as the navigator does it: old routes removed, new
        // route pushed and its screen built, then the old routes disposed.
        QTest::newRow("replace-all: the new screen gets a new instance, the old one freed once")
            << "push 1; put menu m1; remove 1; push 2; put menu m2; dispose 1; remove 2; push 3; "
               "put menu m3; dispose 2"
            << QStringList{"m1:init", "m2:init",  "m1:close",  "m1:deleted",
                           "m3:init", "m2:close", "m2:deleted"}
            << true;
        QTest::newRow("replace-all twice before the first disposal")
            << "push 1; put menu m1; remove 1; push 2; put menu m2; remove 2; push 3; put menu m3; "
               "dispose 1; dispose 2"
            << QStringList{"m1:init",    "m2:init",  "m3:init",   "m1:close",
                           "m1:deleted", "m2:close", "m2:deleted"}
            << true;
    }

    void lifetimes() {
        QFETCH(QString, script);
        QFETCH(QStringList, expected);
        QFETCH(bool, stillRegistered);

        Log log;
        {
            ControllerRegistry reg;
            for (const QString& step : script.split(u';', Qt::SkipEmptyParts)) {
                const QStringList w = step.trimmed().split(u' ');
                if (w[0] == u"push")
                    reg.routePushed(w[1].toInt(), w.size() > 2);
                else if (w[0] == u"back-to")
                    reg.routeUncovered(w[1].toInt());
                else if (w[0] == u"remove")
                    reg.routeRemoved(w[1].toInt());
                else if (w[0] == u"dispose")
                    reg.routeDisposed(w[1].toInt());
                else if (w[1] == u"menu")
                    reg.put(std::make_unique<MenuBound>(log, w[2]));
                else if (w[1] == u"permanent")
                    reg.put(std::make_unique<Permanent>(log, w[2]), true);
                else
                    reg.put(std::make_unique<DialogBound>(log, w[2]));
            }
            QCOMPARE(log.events, expected);
            const bool registered = reg.isRegistered<MenuBound>() || reg.isRegistered<Permanent>() ||
                                    reg.isRegistered<DialogBound>();
            QCOMPARE(registered, stillRegistered);
        }
    }

    // Controllers registered later may use earlier ones until they go.
    void shutdownReleasesNewestFirst() {
        Log log;
        {
            ControllerRegistry reg;
            reg.routePushed(1, false);
            reg.put(std::make_unique<Permanent>(log, "p"), true);
            reg.put(std::make_unique<MenuBound>(log, "m1"));
            reg.find<MenuBound>();
            reg.routeRemoved(1);
            reg.routePushed(2, false);
            reg.put(std::make_unique<MenuBound>(log, "m2")); // m1 held aside
            reg.put(std::make_unique<DialogBound>(log, "d"));
            log.events.clear();
        }
        QCOMPARE(log.events, (QStringList{"d:deleted", "m2:deleted", "m1:deleted", "p:deleted"}));
    }

    void startsAtFirstLookupAndBindsToTheCurrentRoute() {
        Log log;
        ControllerRegistry reg;
        reg.routePushed(1, false);
        reg.put(std::make_unique<MenuBound>(log, "m"));
        reg.routePushed(2, false);
        reg.routeRemoved(2);
        reg.routeDisposed(2);
        QVERIFY(reg.isRegistered<MenuBound>()); // bound to route 1, not 2
        reg.routeRemoved(1);
        QVERIFY(reg.isMarkedForRelease(typeid(MenuBound)));
        reg.routeDisposed(1);
        QVERIFY(!reg.isRegistered<MenuBound>());
    }
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
