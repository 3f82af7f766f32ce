// The token lookups of both games against a scripted server: wire forms,
// each step's outcome, failures, and the rules that sum a ticket's stakes.
#include "ReportFixture.h"
#include "reports/DerirTokenIdController.h"
#include "reports/PattaTokenIdController.h"
#include "services/Deck.h"
#include "services/NumberCells.h"

#include <QTest>

using namespace vl;
using namespace reporttest;

namespace {
const std::string tokenPath = "/getTokenDetails";
const std::string winnerPath = "/getWinner";

std::string numberBet(const std::string& betId, const std::string& entries) {
    return "{\"betId\":\"" + betId + "\",\"token\":\"123456\",\"numbersChosen\":[" + entries + "]}";
}
std::string stake(const std::string& number, int points) {
    return "{\"number\":\"" + number + "\",\"points\":" + std::to_string(points) + "}";
}
std::string card(int number, const std::string& family, int points) {
    return "{\"cardNumber\":" + std::to_string(number) + ",\"family\":\"" + family +
           "\",\"points\":" + std::to_string(points) + "}";
}

// "07=10,A3=5" for the stakes of a lookup.
QString stakesText(const numbercells::Stakes& stakes) {
    QStringList parts;
    for (auto it = stakes.cbegin(); it != stakes.cend(); ++it)
        parts << it.key() + u'=' + QString::number(it.value());
    return parts.join(u',');
}
QString stakesText(const CardStakes& stakes) {
    QStringList parts;
    for (auto f = stakes.cbegin(); f != stakes.cend(); ++f)
        for (auto c = f->cbegin(); c != f->cend(); ++c)
            parts << f.key() + QString::number(c.key()) + u'=' + QString::number(c.value());
    return parts.join(u',');
}

void lookUp(TokenIdController* c, const QString& token = QStringLiteral("123456")) {
    c->setToken(token);
    c->getTokenDetails();
    QTRY_VERIFY(!c->looking.get());
}
} // namespace

class TestTokenLookup : public QObject {
    Q_OBJECT
    std::unique_ptr<Session> s;

private slots:
    void init() { s = std::make_unique<Session>(); }
    void cleanup() {
        QVERIFY(!s->console.contains(QStringLiteral("tok-R")));
        s.reset();
    }

    void wireForm_data() {
        QTest::addColumn<bool>("cards");
        QTest::newRow("number game") << false;
        QTest::newRow("card game") << true;
    }
    void wireForm() {
        QFETCH(bool, cards);
        const std::string type = cards ? "1" : "0";
        s->server().onJson(tokenPath,
                           "{\"result\":[{\"betId\":\"2024030710301" + type + "\",\"numbersChosen\":[]}]}");
        s->server().onJson(winnerPath, "{\"result\":null}");
        TokenIdController* c = cards
                                   ? static_cast<TokenIdController*>(s->controller<PattaTokenIdController>())
                                   : s->controller<DerirTokenIdController>();
        lookUp(c, QStringLiteral("654321"));
        const auto token = s->server().requestsTo(tokenPath).at(0);
        QCOMPARE(token.path, std::string("/api/v1/user/getTokenDetails"));
        QCOMPARE(QByteArray::fromStdString(token.body),
                 QByteArray::fromStdString("{\"token\":\"654321\",\"betType\":" + type + "}"));
        QCOMPARE(token.header("authorization"), std::string("Bearer tok-R"));
        QCOMPARE(token.header("accept"), std::string("application/json"));
        QCOMPARE(token.header("content-type"), std::string("application/json"));
        const auto winner = s->server().requestsTo(winnerPath).at(0);
        QCOMPARE(
            QByteArray::fromStdString(winner.body),
            QByteArray::fromStdString("{\"betId\":\"2024030710301" + type + "\",\"betType\":" + type + "}"));
        QVERIFY(!winner.hasHeader("authorization"));
        QCOMPARE(winner.header("accept"), std::string("application/json"));
    }

    void emptyTokenSendsNothing() {
        auto* c = s->controller<DerirTokenIdController>();
        c->getTokenDetails();
        QTest::qWait(50);
        QCOMPARE(s->server().requests().size(), size_t(0));
        QCOMPARE(c->winNo.get(), qint64(0));
    }

    // Every step of the number game's lookup, from the two answers.
    void numberLookup_data() {
        QTest::addColumn<int>("tokenStatus");
        QTest::addColumn<QByteArray>("tokenAnswer");
        QTest::addColumn<int>("winnerStatus");
        QTest::addColumn<QByteArray>("winnerAnswer");
        QTest::addColumn<QString>("drawBetId");
        QTest::addColumn<qint64>("winNo");
        QTest::addColumn<qint64>("totalWinning");
        QTest::addColumn<QString>("stakes");
        QTest::addColumn<int>("winnerCalls");

        const auto bet =
            numberBet("2024030710300", stake("07", 10) + "," + stake("A3", 5) + "," + stake("12", 3));
        const QByteArray found = QByteArray::fromStdString("{\"result\":[" + bet + "]}");
        const QString all = QStringLiteral("07=10,12=3,A3=5");
        QTest::newRow("winner as text")
            << 200 << found << 200
            << QByteArray("{\"result\":{\"winningNumber\":\"07\",\"winningAmount\":900}}") << "2024030710300"
            << qint64(7) << qint64(10) << all << 1;
        QTest::newRow("winner as integer")
            << 200 << found << 200 << QByteArray("{\"result\":{\"winningNumber\":7}}") << "2024030710300"
            << qint64(7) << qint64(10) << all << 1;
        QTest::newRow("A/B cell never counted")
            << 200 << found << 200 << QByteArray("{\"result\":{\"winningNumber\":\"03\"}}") << "2024030710300"
            << qint64(3) << qint64(0) << all << 1;
        QTest::newRow("two records adding up")
            << 200
            << QByteArray::fromStdString("{\"result\":[" + numberBet("2024030710300", stake("42", 10)) + "," +
                                         numberBet("2024030710300", stake("42", 20) + "," + stake("5", 1)) +
                                         "]}")
            << 200 << QByteArray("{\"result\":{\"winningNumber\":\"42\"}}") << "2024030710300" << qint64(42)
            << qint64(30) << QStringLiteral("42=30,5=1") << 1;
        QTest::newRow("00 and 100 win on 00")
            << 200
            << QByteArray::fromStdString("{\"result\":[" +
                                         numberBet("2024030710300", stake("00", 4) + "," + stake("100", 6)) +
                                         "]}")
            << 200 << QByteArray("{\"result\":{\"winningNumber\":\"00\"}}") << "2024030710300" << qint64(0)
            << qint64(10) << QStringLiteral("00=4,100=6") << 1;
        QTest::newRow("no winner yet") << 200 << found << 200 << QByteArray("{\"result\":null}")
                                       << "2024030710300" << qint64(-1) << qint64(0) << all << 1;
        QTest::newRow("winner refused") << 200 << found << 500 << QByteArray("{\"status\":false}")
                                        << "2024030710300" << qint64(-1) << qint64(0) << all << 1;
        QTest::newRow("null result") << 200 << QByteArray("{\"result\":null}") << 200
                                     << QByteArray("{\"result\":{\"winningNumber\":\"07\"}}") << ""
                                     << qint64(-1) << qint64(0) << "" << 0;
        QTest::newRow("non-200") << 401 << QByteArray("{\"status\":false}") << 200
                                 << QByteArray("{\"result\":{\"winningNumber\":\"07\"}}") << "" << qint64(-1)
                                 << qint64(0) << "" << 0;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << 200
                                  << QByteArray("{\"result\":{\"winningNumber\":\"07\"}}") << "" << qint64(-1)
                                  << qint64(0) << "" << 0;
        // Stakes that add up past what the client can hold show nothing, not a wrapped sum.
        QTest::newRow("stakes out of range")
            << 200
            << QByteArray::fromStdString("{\"result\":[" +
                                         numberBet("2024030710300", "{\"number\":\"07\",\"points\":9223372036854775807}," +
                                                                        stake("07", 1)) +
                                         "]}")
            << 200 << QByteArray("{\"result\":{\"winningNumber\":\"07\"}}") << "2024030710300" << qint64(7)
            << qint64(0) << "" << 1;
        QTest::newRow("winner text not a number")
            << 200 << found << 200 << QByteArray("{\"result\":{\"winningNumber\":\"seven\"}}")
            << "2024030710300" << qint64(-1) << qint64(0) << "" << 1;
    }
    void numberLookup() {
        QFETCH(int, tokenStatus);
        QFETCH(QByteArray, tokenAnswer);
        QFETCH(int, winnerStatus);
        QFETCH(QByteArray, winnerAnswer);
        s->server().onJson(tokenPath, tokenAnswer.toStdString(), tokenStatus);
        s->server().onJson(winnerPath, winnerAnswer.toStdString(), winnerStatus);
        auto* c = s->controller<DerirTokenIdController>();
        lookUp(c);
        QTEST(c->drawBetId.get(), "drawBetId");
        QTEST(c->winNo.get(), "winNo");
        QTEST(c->totalWinning.get(), "totalWinning");
        QTEST(stakesText(c->numberPoints.get()), "stakes");
        QTEST(int(s->server().count(winnerPath)), "winnerCalls");
    }

    // An unknown token after a found one shows nothing of the found ticket:
    // no draw, no win number, no total that could be paid out wrongly.
    void unknownTokenForgetsThePreviousTicket() {
        s->server().onJson(tokenPath, "{\"result\":[" + numberBet("2024030710300", stake("07", 10)) + "]}");
        s->server().onJson(tokenPath, "{\"result\":null}");
        s->server().onJson(winnerPath, "{\"result\":{\"winningNumber\":\"07\",\"winningAmount\":900}}");
        auto* c = s->controller<DerirTokenIdController>();
        c->setReceived(true);
        lookUp(c);
        QCOMPARE(c->totalWinning.get(), qint64(10));
        lookUp(c, QStringLiteral("999999"));
        QCOMPARE(c->drawBetId.get(), QString());
        QCOMPARE(c->winNo.get(), qint64(-1));
        QCOMPARE(c->totalWinning.get(), qint64(0));
        QVERIFY(c->numberPoints.get().isEmpty());
        QVERIFY(c->winner.get().empty());
        QCOMPARE(c->received.get(), true); // only clicks change the marker
        QCOMPARE(c->tokenText.get(), QStringLiteral("999999"));
    }

    // A slow answer to an earlier lookup never replaces a later one's.
    void overtakenAnswerIsDropped() {
        s->server().on(tokenPath,
                       vltest::Reply{200, "{\"result\":[" + numberBet("SLOW", stake("07", 10)) + "]}",
                                     std::chrono::milliseconds(400)});
        s->server().onJson(tokenPath, "{\"result\":[" + numberBet("FAST", stake("08", 20)) + "]}");
        s->server().onJson(winnerPath, "{\"result\":{\"winningNumber\":\"08\"}}");
        auto* c = s->controller<DerirTokenIdController>();
        c->setToken(QStringLiteral("111111"));
        c->getTokenDetails();
        QTest::qWait(50);
        lookUp(c, QStringLiteral("222222"));
        QTest::qWait(600);
        QCOMPARE(c->drawBetId.get(), QStringLiteral("FAST"));
        QCOMPARE(c->totalWinning.get(), qint64(20));
        QCOMPARE(s->server().count(winnerPath), size_t(1));
    }

    void serverDownIsWrittenToTheConsole() {
        auto* c = s->controller<DerirTokenIdController>();
        s->takeServerDown();
        c->setToken(QStringLiteral("123456"));
        c->getTokenDetails();
        QTRY_VERIFY(!c->looking.get());
        QVERIFY(!s->console.lines.isEmpty());
        QCOMPARE(c->drawBetId.get(), QString());
    }

    void cardLookup_data() {
        QTest::addColumn<QByteArray>("winnerAnswer");
        QTest::addColumn<qint64>("totalWinning");
        QTest::addColumn<QString>("winnerFamily");
        QTest::addColumn<QString>("stakes");
        const QString all = QStringLiteral("CHERRY2=7,HEART4=3,HEART5=12");
        QTest::newRow("winner as integer")
            << QByteArray("{\"result\":{\"winnerCard\":\"HEART\",\"winningNumber\":5}}") << qint64(12)
            << "HEART" << all;
        QTest::newRow("winner as text")
            << QByteArray("{\"result\":{\"winnerCard\":\"HEART\",\"winningNumber\":\"5\"}}") << qint64(12)
            << "HEART" << all;
        QTest::newRow("other family")
            << QByteArray("{\"result\":{\"winnerCard\":\"SPADE\",\"winningNumber\":8}}") << qint64(0)
            << "SPADE" << all;
        QTest::newRow("no winner yet") << QByteArray("{\"result\":null}") << qint64(0) << "" << all;
    }
    void cardLookup() {
        QFETCH(QByteArray, winnerAnswer);
        const std::string first = "{\"betId\":\"202403071030 1\",\"numbersChosen\":[" + card(5, "HEART", 10) +
                                  "," + card(4, "HEART", 3) + "," + card(2, "CHERRY", 7) + "]}";
        const std::string second =
            "{\"betId\":\"202403071030 1\",\"numbersChosen\":[" + card(5, "heart", 2) + "]}";
        s->server().onJson(tokenPath, "{\"result\":[" + first + "," + second + "]}");
        s->server().onJson(winnerPath, winnerAnswer.toStdString());
        auto* c = s->controller<PattaTokenIdController>();
        lookUp(c);
        QTEST(c->totalWinning.get(), "totalWinning");
        QTEST(c->winnerFamily.get(), "winnerFamily");
        QTEST(stakesText(c->cardPoints.get()), "stakes");
        QCOMPARE(c->tokenBets.get().size(), size_t(2));
    }

    // For every card as the winner, exactly the stake on the card that the
    // winner block pictures counts, whichever way the number is written.
    void cardTotalRule_data() {
        QTest::addColumn<int>("winner");
        for (int n = 1; n <= deck::cardCount; ++n)
            QTest::addRow("card %d", n) << n;
    }
    void cardTotalRule() {
        QFETCH(int, winner);
        const QString family = deck::familyOf(winner);
        Json record{{"winnerCard", family.toStdString()}, {"winningNumber", winner}};
        const QString pictured = deck::winnerPictureName(record);
        QCOMPARE(pictured, deck::pictureName(family, deck::positionOf(winner)));
        QCOMPARE(pictured,
                 winner == 12 ? QStringLiteral("00") : QStringLiteral("%1").arg(winner, 2, 10, QChar(u'0')));
        int counted = 0;
        for (int n = 1; n <= deck::cardCount; ++n) {
            const bool counts = deck::isOnWinningCard(deck::familyOf(n), n, family, winner);
            QCOMPARE(counts, n == winner);
            QCOMPARE(deck::isOnWinningCard(deck::familyOf(n).toLower(), n, family, winner), n == winner);
            counted += counts;
        }
        QCOMPARE(counted, 1);
        QVERIFY(!deck::isOnWinningCard(family, winner, QString(), winner));
    }

    void winnerPictures_data() {
        QTest::addColumn<QByteArray>("winner");
        QTest::addColumn<QString>("picture");
        QTest::newRow("HEART 4") << QByteArray("{\"winnerCard\":\"HEART\",\"winningNumber\":4}") << "04";
        QTest::newRow("DIAMOND 12") << QByteArray("{\"winnerCard\":\"DIAMOND\",\"winningNumber\":12}")
                                    << "00";
        QTest::newRow("SPADE 7 as text")
            << QByteArray("{\"winnerCard\":\"SPADE\",\"winningNumber\":\"7\"}") << "07";
        QTest::newRow("small letters")
            << QByteArray("{\"winnerCard\":\"cherry\",\"winningNumber\":2}") << "02";
        QTest::newRow("none") << QByteArray("{}") << "";
        QTest::newRow("unknown family") << QByteArray("{\"winnerCard\":\"STAR\",\"winningNumber\":1}") << "";
        QTest::newRow("bad number") << QByteArray("{\"winnerCard\":\"HEART\",\"winningNumber\":\"x\"}") << "";
        QTest::newRow("lowest integer")
            << QByteArray("{\"winnerCard\":\"HEART\",\"winningNumber\":-9223372036854775808}") << "04";
    }
    void winnerPictures() {
        QFETCH(QByteArray, winner);
        QTEST(deck::winnerPictureName(Json::parse(winner.toStdString())), "picture");
    }

    // Grid cells find the stake whatever the server's text form.
    void gridCells() {
        const numbercells::Stakes stakes{{QStringLiteral("7"), 1},   {QStringLiteral("07"), 2},
                                         {QStringLiteral("00"), 4},  {QStringLiteral("100"), 8},
                                         {QStringLiteral("A1"), 16}, {QStringLiteral("B0"), 32},
                                         {QStringLiteral("55"), 64}, {QStringLiteral("Z9"), 128}};
        const numbercells::Points p = numbercells::pointsOf(stakes);
        QCOMPARE(numbercells::valueText(p.cells[6]), QStringLiteral("3"));
        QCOMPARE(numbercells::valueText(p.cells[99]), QStringLiteral("12"));
        QCOMPARE(numbercells::label(100), QStringLiteral("00"));
        QCOMPARE(numbercells::valueText(p.cells[54]), QStringLiteral("64"));
        QCOMPARE(numbercells::valueText(p.cells[0]), QStringLiteral("00"));
        QCOMPARE(numbercells::valueText(p.letters[0]), QStringLiteral("16"));
        QCOMPARE(numbercells::letterCells().at(19), QStringLiteral("B0"));
        QCOMPARE(numbercells::valueText(p.letters[19]), QStringLiteral("32"));
        QCOMPARE(numbercells::valueText(p.letters[1]), QStringLiteral("00"));
        QVERIFY(numbercells::isRedLabel(100) && !numbercells::isRedLabel(7));
        QVERIFY(numbercells::isRedLetterCell(9) && numbercells::isRedLetterCell(1) &&
                !numbercells::isRedLetterCell(0));
    }
};

QTEST_MAIN(TestTokenLookup)
#include "tst_reports_lookup.moc"
