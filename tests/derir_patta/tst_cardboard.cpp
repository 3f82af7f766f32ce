#include "derir_patta/CardBoard.h"
#include "derir_patta/CardShuffle.h"
#include "platform/Clock.h"
#include "services/CardEntry.h"
#include "services/Deck.h"

#include <QTest>
#include <set>

using namespace vl;

Q_DECLARE_METATYPE(vl::BoardHit)

namespace {
BoardHit card(int n) {
    return BoardHit::card(n, deck::familyOf(n));
}
BoardHit chip(int v) {
    return BoardHit::chipOf(v);
}
} // namespace

class TestCardBoard : public QObject {
    Q_OBJECT
private slots:
    void hitTest_data() {
        QTest::addColumn<double>("fx");
        QTest::addColumn<double>("fy");
        QTest::addColumn<BoardHit>("hit");
        QTest::newRow("overlap goes to the first column") << 0.275 << 0.2 << card(1);
        QTest::newRow("column 2 past the overlap") << 0.285 << 0.2 << card(2);
        QTest::newRow("column 3") << 0.45 << 0.2 << card(3);
        QTest::newRow("HEART 4 lower bound") << 0.16 << 0.32 << card(4);
        QTest::newRow("SPADE 8") << 0.33 << 0.6 << card(8);
        QTest::newRow("DIAMOND 12 upper bounds") << 0.49 << 0.88 << card(12);
        QTest::newRow("between card rows") << 0.2 << 0.30 << BoardHit{};
        QTest::newRow("between columns 2 and 3") << 0.385 << 0.2 << BoardHit{};
        QTest::newRow("left of the cards") << 0.15 << 0.2 << BoardHit{};
        QTest::newRow("chip 5") << 0.5 << 0.13 << chip(5);
        QTest::newRow("between chip bands") << 0.53 << 0.225 << BoardHit{};
        QTest::newRow("chip 10") << 0.57 << 0.31 << chip(10);
        QTest::newRow("chip 50") << 0.55 << 0.5 << chip(50);
        QTest::newRow("chip 5000") << 0.55 << 0.88 << chip(5000);
        QTest::newRow("below the chips") << 0.55 << 0.9 << BoardHit{};
        QTest::newRow("Bet OK") << 0.08 << 0.82 << BoardHit::betOk();
        QTest::newRow("Bet OK far corner") << 0.14 << 0.86 << BoardHit::betOk();
        QTest::newRow("beside Bet OK") << 0.15 << 0.84 << BoardHit{};
    }
    void hitTest() {
        QFETCH(double, fx);
        QFETCH(double, fy);
        QFETCH(BoardHit, hit);
        QCOMPARE(CardBoard::hitTest(fx, fy), hit);
    }

    void chipPositionsAndLabels() {
        const QSizeF window(1000, 500);
        QCOMPARE(CardBoard::chipPosition(1, window), QPointF(200, 145));
        QCOMPARE(CardBoard::chipPosition(5, window), QPointF(300, 245));
        QCOMPARE(CardBoard::chipPosition(9, window), QPointF(410, 342.5));
        QCOMPARE(CardBoard::chipPosition(12, window), QPointF(410, 440));
        // Short figures sit further right; each family has its own lift.
        QCOMPARE(CardBoard::labelOffset(1, "CHERRY", 50), QPointF(7, 1));
        QCOMPARE(CardBoard::labelOffset(1, "CHERRY", 100), QPointF(0, 1));
        QCOMPARE(CardBoard::labelOffset(5, "HEART", 99), QPointF(15, -2));
        QCOMPARE(CardBoard::labelOffset(5, "HEART", 500), QPointF(8, -2));
        QCOMPARE(CardBoard::labelOffset(9, "SPADE", 20), QPointF(12, -1.5));
        QCOMPARE(CardBoard::labelOffset(12, "DIAMOND", 5000), QPointF(8, -1));
    }

    void pictures() {
        QCOMPARE(deck::picturePath(deck::familyOf(3), 3), QStringLiteral("assets/Taash/03.png"));
        QCOMPARE(deck::picturePath(deck::familyOf(10), 10), QStringLiteral("assets/Taash/10.png"));
        QCOMPARE(deck::picturePath(deck::familyOf(12), 12), QStringLiteral("assets/Taash/00.png"));
        QCOMPARE(deck::familyPictures("DIAMOND"), (QStringList{"10", "11", "00"}));
        // A result names its family; the number picks within it.
        QCOMPARE(deck::picturePath("DIAMOND", 12), QStringLiteral("assets/Taash/00.png"));
        QCOMPARE(deck::picturePath("HEART", 4), QStringLiteral("assets/Taash/04.png"));
        QCOMPARE(deck::picturePath("CLUB", 4), QString());
        QCOMPARE(deck::picturePath("HEART", 13), QString());
        QCOMPARE(deck::shufflePicture(0), QStringLiteral("assets/Taash/00.png"));
        QCOMPARE(deck::shufflePicture(11), QStringLiteral("assets/Taash/11.png"));
    }

    // One entry per card in order of first stake, keeping its first chip
    // position; nothing passes 5000 and a 0 chip changes nothing.
    void slipRules() {
        CardSlip slip;
        QCOMPARE(cardslip::add(slip, 0, 1, 1, 1, "CHERRY"), cardslip::Stake::Ignored);
        QVERIFY(slip.isEmpty());
        QCOMPARE(cardslip::add(slip, 4500, 10, 20, 5, "HEART"), cardslip::Stake::Added);
        QCOMPARE(cardslip::add(slip, 10, 30, 40, 12, "DIAMOND"), cardslip::Stake::Added);
        QCOMPARE(cardslip::add(slip, 1000, 99, 99, 5, "HEART"), cardslip::Stake::Refused);
        QCOMPARE(slip.at(0).points, 4500);
        QCOMPARE(cardslip::add(slip, 500, 99, 99, 5, "SPADE"), cardslip::Stake::Added);
        QCOMPARE(slip, (CardSlip{{5, 5000, "HEART", 10, 20}, {12, 10, "DIAMOND", 30, 40}}));
        QCOMPARE(cardslip::total(slip), 5010);
        QCOMPARE(QByteArray::fromStdString(cardslip::toJson(slip).dump()),
                 QByteArray(R"([{"cardNumber":5,"points":5000,"family":"HEART","x":10.0,"y":20.0},)"
                            R"({"cardNumber":12,"points":10,"family":"DIAMOND","x":30.0,"y":40.0}])"));
    }

    // Twelve cells turning every 150 ms for 100 turns, each drawing anew.
    void shuffleTurns() {
        FixedClock clock(QDateTime(QDate(2025, 1, 1), QTime(10, 4, 51)));
        CardShuffle shuffle(clock, 7);
        int turns = 0;
        connect(&shuffle, &CardShuffle::turned, this, [&] { ++turns; });
        std::set<int> seen(shuffle.cells().begin(), shuffle.cells().end());
        clock.advance(149);
        QCOMPARE(turns, 0);
        clock.advance(1);
        QCOMPARE(turns, 1);
        auto before = shuffle.cells();
        clock.advance(150);
        QVERIFY(shuffle.cells() != before);
        for (int i = 0; i < 20; ++i) {
            clock.advance(150);
            seen.insert(shuffle.cells().begin(), shuffle.cells().end());
        }
        QCOMPARE(seen.size(), size_t(12));
        QCOMPARE(*seen.begin(), 0);
        QCOMPARE(*seen.rbegin(), 11);
        clock.advance(100 * 150);
        QCOMPARE(turns, 100);
        QCOMPARE(shuffle.turnsDone(), 100);
        QVERIFY(!shuffle.running());
        QCOMPARE(clock.activeTickers(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCardBoard)
#include "tst_cardboard.moc"
