// The number game screen in the whole client: menu, navigator, registry,
// controllers and screen against a scripted server, with a stepped clock.
#include "Agents.h"
#include "PdfReader.h"
#include "PrintedPage.h"
#include "ScriptedServer.h"
#include "TestApp.h"
#include "betting/TakeBlinkController.h"
#include "betting/TicketStore.h"
#include "core/LoginModel.h"
#include "derir100/AddNumbersController.h"
#include "derir100/DialogWidget.h"
#include "derir100/Matka.h"
#include "derir100/NumberBoard.h"
#include "derir100/NumberScreenState.h"
#include "derir100/NumberTicket.h"
#include "derir100/Vavaz100UR.h"
#include "platform/Assets.h"
#include "platform/Json.h"
#include "services/AudioPlayerController.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace vltest;

namespace {

const QString betCue = QStringLiteral("assets/Sound/bet.mp3");
const QString potCue = QStringLiteral("assets/Sound/MatkaSound.mp3");

std::string agentReply(double balance, double won = 0) {
    return R"({"status":true,"agent":)" + agentJson("VL00101058", balance, won) + "}";
}

// The client logged in on the menu, its clock at 12:00:30 of a slot.
struct NumberGame {
    explicit NumberGame(double balance = 1000, double won = 0, QSize size = QSize(1280, 720))
        : clock(std::make_shared<vl::FixedClock>(QDateTime(QDate(2026, 3, 15), QTime(12, 0, 30))))
        , app(server.baseUrl(), false, size, clock) {
        server.onJson("/getAllTransferables", "[]");
        server.onJson("/getLastWinners", R"({"result":[{"winningNumber":"07"},{"winningNumber":"93"}]})");
        server.onJson("/bet/getCoinDetails", agentReply(balance, won));
        server.onJson("/agent/getAgent", agentReply(balance, won));
        app.session()->currentAgent.set(
            vl::LoginModel::fromJson(vl::Json::parse(agentJson("VL00101058", balance, won))));
        app.app.navigator().replaceAll(QStringLiteral("/menu"));
    }

    vl::Vavaz100UR* open() {
        auto* game = app.top()->findChild<QAbstractButton*>(QStringLiteral("zozuv100"));
        if (!game) return nullptr;
        game->click();
        return screen();
    }
    vl::Vavaz100UR* screen() { return qobject_cast<vl::Vavaz100UR*>(app.top()); }
    vl::AddNumbersController& slip() { return screen()->state().slip(); }

    // A press where the agent's finger lands, in window fractions.
    void tap(double fx, double fy) {
        auto* s = screen();
        const QPoint at(int(fx * s->width()), int(fy * s->height()));
        QWidget* target = s->childAt(at) ? s->childAt(at) : s;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(s, at));
    }
    void tapCell(const QString& key) {
        const auto cell = vl::NumberBoard::cell(key);
        tap(cell->x + 0.04, cell->y + 0.04);
    }
    void tapChip(const QString& value) {
        for (const auto& chip : vl::NumberBoard::chips())
            if (chip.value == value) {
                const QPointF c = vl::NumberBoard::chipRect(chip, screen()->size()).center();
                QTest::mouseClick(screen(), Qt::LeftButton, {}, c.toPoint());
            }
    }
    void press(const char* name) {
        auto* b = screen()->findChild<QAbstractButton*>(QString::fromLatin1(name));
        QVERIFY2(b && b->isVisible(), name);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QColor pixelAtMarker(const QString& key) {
        const auto m = vl::NumberBoard::marker(*vl::NumberBoard::cell(key), screen()->size());
        const QImage shot = screen()->grab().toImage();
        return shot.pixelColor(
            QPointF(m.oval.center().x() + m.oval.width() * 0.35, m.oval.center().y()).toPoint());
    }

    ScriptedServer server;
    std::shared_ptr<vl::FixedClock> clock;
    TestApp app;
};

} // namespace

class TestVavaz100Screen : public QObject {
    Q_OBJECT
private slots:
    void stakesBetsAndPrintsTheTicket() {
        NumberGame g;
        QVERIFY(g.open());
        QCOMPARE(g.app.route(), QStringLiteral("/vavaz100UR"));
        QTRY_COMPARE(g.screen()->lastWinnerTexts(), (QStringList{"07", "93"}));
        QCOMPARE(g.screen()->countdownText(), QStringLiteral("04:29"));
        QCOMPARE(g.screen()->state().latestNumberText(), QStringLiteral("7"));

        // Chip 10 on 45, chip 5 on 07 twice, chip 1 on A3, then 00.
        g.tapChip(QStringLiteral("10"));
        g.tapCell(QStringLiteral("45"));
        g.tapChip(QStringLiteral("5"));
        g.tapCell(QStringLiteral("07"));
        g.tapCell(QStringLiteral("07"));
        g.tapChip(QStringLiteral("1"));
        g.tapCell(QStringLiteral("A3"));
        g.tapCell(QStringLiteral("00"));
        const vl::NumberSlip staked{{"45", 10}, {"07", 10}, {"A3", 1}, {"00", 1}};
        QCOMPARE(g.slip().combinations.get(), staked);
        QCOMPARE(g.app.sounds->requests(betCue), 5);
        QCOMPARE(g.screen()->state().balanceText(), QStringLiteral("978"));
        QCOMPARE(g.pixelAtMarker(QStringLiteral("07")), QColor(0xA8, 0x3E, 0x02));
        QVERIFY(g.pixelAtMarker(QStringLiteral("08")) != QColor(0xA8, 0x3E, 0x02));

        // A tap beside the board does nothing, not even a cue.
        g.tap(0.70, 0.5);
        QCOMPARE(g.app.sounds->requests(betCue), 5);

        // Print before any bet says so and opens no dialog.
        g.press("print");
        QCOMPARE(g.screen()->state().messageText.get(), QStringLiteral("Please place bet to print"));
        QVERIFY(g.app.printer->requests.isEmpty());

        g.server.onJson("/agent/placeBet", agentReply(978));
        g.press("betOk");
        QTRY_COMPARE(g.screen()->state().messageText.get(), QStringLiteral("Bet Placed Successfully"));
        QCOMPARE(g.server.count("/agent/placeBet"), size_t(1));
        QVERIFY(g.slip().combinations.get().isEmpty());
        QCOMPARE(g.screen()->state().balanceText(), QStringLiteral("978"));
        QVERIFY(g.pixelAtMarker(QStringLiteral("07")) != QColor(0xA8, 0x3E, 0x02));
        const QString token = g.screen()->state().ticketToken();
        QCOMPARE(token.size(), 6);

        g.press("print");
        QTRY_COMPARE(g.app.printer->requests.size(), 1);
        const QString path = g.app.printer->requests.first().jobName;
        QVERIFY(QFileInfo(path).fileName().startsWith(ticketName(QStringLiteral("VL2026-03-15 12:00:30."))));
        VL_SKIP_WITHOUT_PDF_READER();
        const PdfReader ticket(path);
        QCOMPARE(ticket.pages, 1);
        QVERIFY(ticket.text.contains(QStringLiteral("ID : ") + token));
        QVERIFY(ticket.text.contains(QStringLiteral("Date : 03-15-2026")));
        QVERIFY(ticket.text.contains(QStringLiteral("Time : 12:00:30")));
        QVERIFY(ticket.text.contains(QStringLiteral("Total : 4")));
        // The cells follow the ID line, sorted.
        const qsizetype cells = ticket.text.indexOf(QStringLiteral("ID : ") + token) + 11;
        const qsizetype at00 = ticket.text.indexOf(QStringLiteral("00"), cells);
        const qsizetype at07 = ticket.text.indexOf(QStringLiteral("07"), cells);
        const qsizetype at45 = ticket.text.indexOf(QStringLiteral("45"), cells);
        const qsizetype atA3 = ticket.text.indexOf(QStringLiteral("A3"), cells);
        QVERIFY2(at00 >= 0 && at00 < at07 && at07 < at45 && at45 < atA3, qPrintable(ticket.text));

        // View puts the placed slip back.
        g.press("view");
        QCOMPARE(g.slip().combinations.get(), staked);
        QCOMPARE(g.pixelAtMarker(QStringLiteral("A3")), QColor(0xA8, 0x3E, 0x02));
    }

    void closingWindowShowsThePotAndTakesNoTaps() {
        NumberGame g;
        QVERIFY(g.open());
        auto* pot = g.screen()->findChild<vl::Matka*>();
        QVERIFY(!pot->isVisible());
        g.clock->advance(4 * 60 * 1000 + 21 * 1000); // 12:04:51, nine seconds left
        QTRY_VERIFY(g.slip().isClosing.get());
        QVERIFY(pot->isVisible());
        QCOMPARE(g.app.sounds->plays(potCue), 1);
        const int cues = g.app.sounds->requests(betCue);
        g.tapCell(QStringLiteral("12"));
        QVERIFY(g.slip().combinations.get().isEmpty());
        QCOMPARE(g.app.sounds->requests(betCue), cues);
        const int frame = pot->frameIndex();
        g.clock->advance(500);
        QVERIFY(pot->frameCount() < 2 || pot->frameIndex() != frame);

        g.clock->advance(10 * 1000); // the next slot
        QTRY_VERIFY(!g.slip().isClosing.get());
        QVERIFY(!pot->isVisible());
        QVERIFY(!g.app.sounds->player(potCue)->playing);
        g.tapCell(QStringLiteral("12"));
        QCOMPARE(g.slip().combinations.get(), (vl::NumberSlip{{"12", 1}}));
    }

    // The pot's frames are held with their palette: every pixel as the file
    // has it, in a quarter of the memory.
    void potFramesKeepTheirColours() {
        NumberGame g;
        QVERIFY(g.open());
        auto* pot = g.screen()->findChild<vl::Matka*>();
        QImageReader reader(vl::assets::resource(QStringLiteral("assets/img/Create.gif")));
        int i = 0;
        for (QImage original = reader.read(); !original.isNull(); original = reader.read(), ++i) {
            QVERIFY(i < pot->frameCount());
            const QImage& held = pot->frame(i);
            QCOMPARE(held.format(), QImage::Format_Indexed8);
            QCOMPARE(held.convertToFormat(original.format()), original);
            if (!reader.canRead()) break;
        }
        QCOMPARE(i + 1, pot->frameCount());
    }

    void makerDialogFillsTheSlip() {
        NumberGame g;
        QVERIFY(g.open());
        g.press("cmjm");
        auto* dialog = g.screen()->findChild<vl::DialogWidget*>();
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(!dialog->valueB()->isVisible());
        QTest::keyClicks(dialog->valueA(), QStringLiteral("123"));
        QTest::keyClicks(dialog->points(), QStringLiteral("5"));
        QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("calculate")), Qt::LeftButton);
        QCOMPARE(g.slip().combinations.get().size(), 6);
        QVERIFY(dialog->totals()->text().startsWith(QStringLiteral("Total NO :   6")));
        QVERIFY(dialog->isVisible());
        QTest::mouseClick(dialog->self(), Qt::LeftButton);
        QVERIFY(g.slip().includeSelf.get());

        // Jodi: "VALUE B" shows and the set replaces the slip.
        QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("jodiMaker")), Qt::LeftButton);
        QVERIFY(dialog->valueB()->isVisible());
        QVERIFY(!dialog->self()->isVisible());
        QTest::keyClicks(dialog->valueB(), QStringLiteral("4"));
        QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("calculate")), Qt::LeftButton);
        QCOMPARE(g.slip().combinations.get(), (vl::NumberSlip{{"14", 5}, {"24", 5}, {"34", 5}}));
        QCOMPARE(g.pixelAtMarker(QStringLiteral("24")), QColor(0xA8, 0x3E, 0x02));

        QTest::mouseClick(dialog->findChild<QAbstractButton*>(QStringLiteral("close")), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(g.slip().combinations.get().size(), 3);
    }

    void leavingAndComingBackStartsAfresh() {
        NumberGame g;
        QVERIFY(g.open());
        g.tapChip(QStringLiteral("100"));
        g.tapCell(QStringLiteral("12"));
        g.press("close");
        QCOMPARE(g.app.route(), QStringLiteral("/menu"));
        QTRY_VERIFY(!g.app.session()->inGame.get());
        QVERIFY(!g.app.sounds->player(QStringLiteral("assets/Sound/time.mp3"))->playing);
        g.clock->advance(3000);
        QVERIFY(g.open());
        QVERIFY(g.slip().combinations.get().isEmpty());
        QCOMPARE(g.screen()->state().selectedCoin.get(), QStringLiteral("1"));
        QCOMPARE(g.screen()->countdownText(), QStringLiteral("04:26"));
        QVERIFY(g.app.session()->inGame.get());
        g.press("exit");
        QCOMPARE(g.app.route(), QStringLiteral("/menu"));
    }

    void ticketTime_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("afternoon") << QTime(14, 15, 9) << "02:15:09";
        QTest::newRow("noon") << QTime(12, 0, 30) << "12:00:30";
        QTest::newRow("after midnight") << QTime(0, 5, 0) << "12:05:00";
        QTest::newRow("morning") << QTime(9, 59, 59) << "09:59:59";
    }
    void ticketTime() {
        QFETCH(QTime, time);
        QFETCH(QString, text);
        QCOMPARE(vl::NumberTicket::timeText(QDateTime(QDate(2026, 3, 15), time)), text);
    }

    // Every cell of the board on one ticket still makes one page.
    void fullBoardTicketIsOnePage() {
        vl::NumberSlip all;
        for (const auto& c : vl::NumberBoard::cells())
            all.push_back({c.key, 5000});
        const QDateTime t(QDate(2026, 3, 15), QTime(9, 1, 2));
        const QByteArray pdf = vl::pdf::renderDocument(
            vl::NumberTicket::layout(all, QStringLiteral("123456"), t, t, QSize(1280, 720)));
        VL_SKIP_WITHOUT_PDF_READER();
        PdfReader ticket(pdf);
        QCOMPARE(ticket.pages, 1);
        QVERIFY(ticket.text.contains(QStringLiteral("Total : 120")));
        QVERIFY(ticket.text.contains(QStringLiteral("B0")));
    }

    void figures_data() {
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("won");
        QTest::addColumn<QString>("balanceText");
        QTest::addColumn<QString>("wonText");
        QTest::newRow("plain") << 1000.0 << 0.0 << "1000"
                               << "0";
        QTest::newRow("one digit won") << 100.0 << 7.6 << "100"
                                       << "07";
        QTest::newRow("won 250") << 99.9 << 250.0 << "99"
                                 << "250";
    }
    void figures() {
        QFETCH(double, balance);
        QFETCH(double, won);
        QFETCH(QString, balanceText);
        QFETCH(QString, wonText);
        NumberGame g(balance, won);
        QVERIFY(g.open());
        QCOMPARE(g.screen()->state().winningsText(), wonText);
        QCOMPARE(g.screen()->state().balanceText(), balanceText);
        // Winnings waiting: the message, and the Take button blinks.
        QCOMPARE(g.screen()->state().messageText.get(),
                 won != 0 ? QStringLiteral("Please take your winning") : QString());
        QCOMPARE(g.screen()->state().blink().runningBlinks() > 0, won != 0);
    }
};

QTEST_MAIN(TestVavaz100Screen)
#include "tst_vavaz100_screen.moc"
