#include "Fakes.h"
#include "services/AudioPlayerController.h"
#include "ui/AnalogClock.h"
#include "ui/ClockPainter.h"
#include "ui/Date.h"
#include "ui/DigitalClock.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>

using namespace vl;

namespace {
const QString tickCue = QStringLiteral("assets/Sound/time.mp3");

bool near(QPointF a, QPointF b) {
    return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) < 1e-6;
}
} // namespace

class TestClockViews : public QObject {
    Q_OBJECT
private slots:
    // Hands at exact angles, clockwise from twelve, y growing downwards.
    void handsPointAtTheirAngles() {
        const double W = 1280, H = 720, A = W / H;
        const QPointF c(0.15 * W, 0.15 * H);
        const double r = std::min(0.15 * W, 0.15 * H); // 108

        const auto three = ClockPainter(QTime(15, 0, 0), A, H, W).hands();
        QVERIFY(near(three.centre, c));
        QCOMPARE(three.hubRadius, 5 * A);
        QVERIFY(near(three.hour.p2(), c + QPointF(0.35 * r, 0)));    // three o'clock
        QVERIFY(near(three.minute.p2(), c + QPointF(0, -0.45 * r))); // straight up
        QVERIFY(near(three.second.p2(), c + QPointF(0, -0.48 * r)));

        const auto halfPastNine = ClockPainter(QTime(9, 30, 0), A, H, W).hands();
        // 285 degrees: halfway between nine (270) and ten (300).
        const double rad = 285.0 * M_PI / 180.0;
        QVERIFY(
            near(halfPastNine.hour.p2(), c + QPointF(0.35 * r * std::sin(rad), -0.35 * r * std::cos(rad))));
        QVERIFY(halfPastNine.hour.p2().x() < c.x() && halfPastNine.hour.p2().y() < c.y());
        QVERIFY(near(halfPastNine.minute.p2(), c + QPointF(0, 0.45 * r))); // straight down
    }

    // What is painted is the hub and the hands, nothing else.
    void paintsHandsOnly() {
        const double W = 1280, H = 720, A = W / H;
        QImage img(int(0.3 * W), int(0.3 * H), QImage::Format_ARGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        ClockPainter(QTime(15, 0, 0), A, H, W).paint(p);
        p.end();
        const QPoint c(int(0.15 * W), int(0.15 * H));
        QCOMPARE(QColor(img.pixel(c + QPoint(30, 0))), QColor(Qt::white));  // hour hand
        QCOMPARE(QColor(img.pixel(c + QPoint(0, -45))), QColor(Qt::white)); // minute hand
        QCOMPARE(QColor(img.pixel(c + QPoint(-30, 0))), QColor(Qt::black)); // no dial
        QCOMPARE(QColor(img.pixel(c + QPoint(0, 40))), QColor(Qt::black));
    }

    void timeTexts_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("after midnight") << QTime(0, 7, 9) << "12:07:09 AM";
        QTest::newRow("afternoon") << QTime(15, 7, 9) << "03:07:09 PM";
        QTest::newRow("noon") << QTime(12, 0, 0) << "12:00:00 PM";
    }
    void timeTexts() {
        QFETCH(QTime, time);
        QFETCH(QString, text);
        QCOMPARE(DigitalClock::timeText(QDateTime(QDate(2025, 12, 4), time)), text);
    }

    // Empty during the first second, then the time with one tick a second
    // (the screen plays its cue on it); hiding or closing silences it and
    // stops the timer.
    void digitalClockTicks() {
        vltest::Harness h(QStringLiteral("http://127.0.0.1:9/api/v1/user"));
        h.clock.set(QDateTime(QDate(2025, 12, 4), QTime(0, 7, 8)));
        auto* clock = new DigitalClock(h.ctx, 1280);
        QSignalSpy ticks(clock, &DigitalClock::ticked);
        QSignalSpy silenced(clock, &DigitalClock::silenced);
        QCOMPARE(clock->text(), QString());
        h.clock.advance(999);
        QCOMPARE(clock->text(), QString());
        QCOMPARE(ticks.size(), 0);
        h.clock.advance(1);
        QCOMPARE(clock->text(), QStringLiteral("12:07:09 AM"));
        QCOMPARE(ticks.size(), 1);
        h.clock.advance(2000);
        QCOMPARE(clock->text(), QStringLiteral("12:07:11 AM"));
        QCOMPARE(ticks.size(), 3);
        QCOMPARE(silenced.size(), 0);

        delete clock;
        QCOMPARE(silenced.size(), 1);
        QCOMPARE(h.clock.activeTickers(), 0);
    }

    // The date row: "December 4", turning over at midnight with the clock.
    void dateRow() {
        vltest::Harness h(QStringLiteral("http://127.0.0.1:9/api/v1/user"));
        h.registry.put(std::make_unique<AudioPlayerController>(h.sounds), true);
        h.clock.set(QDateTime(QDate(2025, 12, 4), QTime(23, 59, 59)));
        Date date(h.ctx, 1280.0 / 720, 1280, 720);
        auto* day = date.findChild<QLabel*>(QStringLiteral("dateText"));
        QCOMPARE(day->text(), QStringLiteral("December 4"));
        h.clock.advance(1000);
        QCOMPARE(day->text(), QStringLiteral("December 5"));
        QCOMPARE(date.digitalClock()->text(), QStringLiteral("12:00:00 AM"));
    }

    // The analog clock follows the clock each second and keeps one timer.
    void analogClockFollows() {
        vltest::Harness h(QStringLiteral("http://127.0.0.1:9/api/v1/user"));
        h.clock.set(QDateTime(QDate(2025, 12, 4), QTime(9, 29, 58)));
        auto* clock = new AnalogClock(h.ctx, 1280.0 / 720, 720, 1280);
        QCOMPARE(clock->shownTime(), QTime(9, 29, 58));
        h.clock.advance(2000);
        QCOMPARE(clock->shownTime(), QTime(9, 30, 0));
        QCOMPARE(h.clock.activeTickers(), 1);
        delete clock;
        QCOMPARE(h.clock.activeTickers(), 0);
    }
};

QTEST_MAIN(TestClockViews)
#include "tst_clockviews.moc"
