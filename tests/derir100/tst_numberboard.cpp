// The number board: which cell a tap stakes, the chips and the markers.
#include "derir100/NumberBoard.h"
#include "services/NumberCells.h"

#include <QTest>

using vl::NumberBoard;

class TestNumberBoard : public QObject {
    Q_OBJECT
private slots:
    void table() {
        const auto& cells = NumberBoard::cells();
        QCOMPARE(cells.size(), size_t(120));
        QCOMPARE(cells[0].key, QStringLiteral("01"));
        QCOMPARE(cells[9].key, QStringLiteral("10"));
        QCOMPARE(cells[90].key, QStringLiteral("91"));
        QCOMPARE(cells[99].key, QStringLiteral("00"));
        QCOMPARE(cells[100].key, QStringLiteral("A1"));
        QCOMPARE(cells[109].key, QStringLiteral("A0"));
        QCOMPARE(cells[119].key, QStringLiteral("B0"));
        QCOMPARE(cells[119].x, 0.545);
        QCOMPARE(cells[119].y, 0.874);
        QSet<QString> keys;
        for (const auto& c : cells)
            keys.insert(c.key);
        QCOMPARE(keys.size(), 120);
        for (const char* key : {"01", "00", "99", "A0", "B9"})
            QVERIFY2(vl::numbercells::isStakeKey(QString::fromLatin1(key)), key);
        for (const char* key : {"", "0", "1", "100", "a1", "C1", "A", " 1"})
            QVERIFY2(!vl::numbercells::isStakeKey(QString::fromLatin1(key)), key);
    }

    void hitTest_data() {
        QTest::addColumn<double>("fx");
        QTest::addColumn<double>("fy");
        QTest::addColumn<QString>("key"); // empty: nothing
        QTest::newRow("overlap of 01 and 02: the right one") << 0.08 << 0.10 << "02";
        QTest::newRow("only 01") << 0.05 << 0.10 << "01";
        QTest::newRow("right of the board") << 0.70 << 0.10 << "";
        QTest::newRow("left edge is outside") << 0.0175 << 0.10 << "";
        QTest::newRow("just inside the left edge") << 0.0176 << 0.10 << "01";
        QTest::newRow("top edge is outside") << 0.05 << 0.086 << "";
        QTest::newRow("right edge of 10 is outside") << 0.631 << 0.10 << "";
        QTest::newRow("overlap of rows: the lower one") << 0.05 << 0.16 << "11";
        QTest::newRow("four boxes: right and lower") << 0.08 << 0.16 << "12";
        QTest::newRow("00") << 0.60 << 0.75 << "00";
        QTest::newRow("A0") << 0.60 << 0.85 << "A0";
        QTest::newRow("B1") << 0.05 << 0.9 << "B1";
        QTest::newRow("below the board") << 0.05 << 0.961 << "";
        QTest::newRow("above the board") << 0.05 << 0.05 << "";
    }
    void hitTest() {
        QFETCH(double, fx);
        QFETCH(double, fy);
        QFETCH(QString, key);
        const auto hit = NumberBoard::hitTest(fx, fy);
        QCOMPARE(hit ? hit->key : QString(), key);
    }

    void chips_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void chips() {
        QFETCH(QSize, window);
        const auto& chips = NumberBoard::chips();
        QCOMPARE(chips.size(), size_t(8));
        const double r = NumberBoard::chipRadius(window);
        QCOMPARE(r, 26 * 0.002 * window.height());
        for (const auto& chip : chips) {
            const QRectF rect = NumberBoard::chipRect(chip, window);
            QVERIFY(qAbs(rect.right() - window.width() * (1 - chip.right)) < 1e-9);
            QVERIFY(qAbs(rect.bottom() - window.height() * (1 - chip.bottom)) < 1e-9);
            QCOMPARE(NumberBoard::chipAt(rect.center(), window)->value, chip.value);
            // Just outside the circle, inside its square.
            QCOMPARE(NumberBoard::chipAt(rect.center() + QPointF(r * 0.75, r * 0.75), window).has_value(),
                     false);
        }
        // No two chips overlap, and all stand on their panel.
        const QRectF panel(window.width() * (1 - 0.005 - 0.3), window.height() * (1 - 0.19 - 0.28),
                           window.width() * 0.3, window.height() * 0.28);
        for (size_t i = 0; i < chips.size(); ++i) {
            QVERIFY(panel.contains(NumberBoard::chipRect(chips[i], window)));
            for (size_t j = i + 1; j < chips.size(); ++j)
                QVERIFY(!NumberBoard::chipRect(chips[i], window)
                             .intersects(NumberBoard::chipRect(chips[j], window)));
        }
    }

    void marker() {
        const auto cell = NumberBoard::cell(QStringLiteral("02"));
        QVERIFY(cell);
        QVERIFY(!NumberBoard::cell(QStringLiteral("a1")));
        const auto m = NumberBoard::marker(*cell, QSizeF(1000, 500));
        QCOMPARE(m.origin, QPointF(83, 46));
        QCOMPARE(m.oval.size(), QSizeF(50, 35));
        QCOMPARE(m.oval.center(), QPointF(83 + 24 + 0.083, 46 + 20 + 0.092));
    }
};

QTEST_GUILESS_MAIN(TestNumberBoard)
#include "tst_numberboard.moc"
