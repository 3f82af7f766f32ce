#include "platform/Clock.h"

#include <QTest>

using vl::FixedClock;
using vl::Ticker;

class TestClock : public QObject {
    Q_OBJECT
private slots:
    // Stepping time fires each timer at its own instant, in deadline order,
    // with the clock reading that instant.
    void advanceFiresDueTimersInOrder() {
        FixedClock clock(QDateTime(QDate(2025, 1, 1), QTime(12, 0, 0)));
        QObject owner;
        Ticker* second = clock.createTicker(&owner);
        Ticker* fast = clock.createTicker(&owner);
        Ticker* once = clock.createTicker(&owner);
        QStringList log;
        QObject::connect(second, &Ticker::timeout, [&] { log << "1s@" + clock.now().toString("ss.zzz"); });
        QObject::connect(fast, &Ticker::timeout, [&] { log << "300@" + clock.now().toString("ss.zzz"); });
        QObject::connect(once, &Ticker::timeout, [&] { log << "once@" + clock.now().toString("ss.zzz"); });
        second->start(1000);
        fast->start(300);
        once->start(500, true);
        QCOMPARE(clock.activeTickers(), 3);

        clock.advance(1000);
        QCOMPARE(log, (QStringList{"300@00.300", "once@00.500", "300@00.600", "300@00.900", "1s@01.000"}));
        QCOMPARE(clock.now().time(), QTime(12, 0, 1));
        QCOMPARE(clock.activeTickers(), 2);
    }

    // A timer stopped or destroyed from its own timeout does not fire again;
    // one started from a timeout counts from that instant.
    void timeoutsMayStopDestroyAndStart() {
        FixedClock clock(QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0)));
        QObject owner;
        Ticker* a = clock.createTicker(&owner);
        Ticker* b = nullptr;
        int aFired = 0, bFired = 0;
        QObject::connect(a, &Ticker::timeout, [&] {
            ++aFired;
            b = clock.createTicker(&owner);
            QObject::connect(b, &Ticker::timeout, [&] { ++bFired; });
            b->start(1000);
            delete a;
        });
        a->start(1000);
        clock.advance(2500);
        QCOMPARE(aFired, 1);
        QCOMPARE(bFired, 1);
        QCOMPARE(clock.activeTickers(), 1);
        b->stop();
        clock.advance(5000);
        QCOMPARE(bFired, 1);
        QCOMPARE(clock.activeTickers(), 0);
    }

    // The system clock's timers are real Qt timers.
    void systemTickerFires() {
        vl::Clock clock;
        QObject owner;
        Ticker* t = clock.createTicker(&owner);
        int fired = 0;
        QObject::connect(t, &Ticker::timeout, [&] { ++fired; });
        t->start(10, true);
        QVERIFY(t->isActive());
        QTRY_COMPARE(fired, 1);
        QVERIFY(!t->isActive());
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
