// The counter journal through the whole client against a scripted server:
// a bet and its print are on record (without a bearer token), a bet whose
// answer never came settles itself by the token lookup, a ticket is known by
// game, draw and token, and a lookup prints the ticket its VIEW showed.
#include "CounterRig.h"
#include "PdfReader.h"
#include "betting/CounterJournal.h"
#include "menu/MenuController.h"
#include "menu/RecievableController.h"
#include "menu/TransferableController.h"
#include "platform/Journal.h"
#include "platform/PrintService.h"
#include "reports/ShiftReport.h"
#include "reports/TokenIdController.h"
#include "reports/TokenIdScreen.h"
#include "session/LoginController.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace vl;
using namespace vltest;

namespace {

// Both ids end in one digit after the same twelve, the place where sameTokenPrintsAsTwoTickets
// appends wireNumber(game). The journal must hold exactly these strings as the slot of a bet
// placed by openAndStake and betOk.
const std::string numberDraw = "2025030710010";
const std::string cardDraw = "2025030710011";

// Anything but Zozuv100 gets the card draw, so a third game would need its own case here.
std::string draw(Game game) {
    return game == Game::Zozuv100 ? numberDraw : cardDraw;
}

// Reads the token back from the body of the last bet the server received, since the tests do not
// choose it themselves. It returns an empty string when no bet arrived, so call it only after
// waiting for the request count. A body without a token makes at() throw.
QString sentToken(Counter& c) {
    const auto sent = c.server.requestsTo("/agent/placeBet");
    if (sent.empty()) return {};
    return QString::fromStdString(Json::parse(sent.back().body).at("token").get<std::string>());
}

// Keeps the journal's order, so front() is the oldest entry of the kind and back() the newest. An
// intent and its outcome share one kind, so a finished call counts as two entries. Moving out of
// the loop variable relies on entries() returning a list of its own; with a reference to stored
// entries, each call would gut them.
std::vector<JournalEntry> ofKind(Counter& c, const QString& kind) {
    std::vector<JournalEntry> out;
    for (JournalEntry& e : c.client->app.journal().entries())
        if (e.kind == kind) out.push_back(std::move(e));
    return out;
}

// Builds one element of the lookup's result array, always for agent VL00101058. The token and the
// draw are spliced in without JSON escaping, so they must hold no quotes or backslashes.
std::string tokenRecord(const QString& token, const std::string& betId) {
    return R"({"agentId":"VL00101058","token":")" + token.toStdString() + R"(","betId":")" + betId +
           R"(","numbersChosen":[]})";
}

// The index counts print requests from 0 in the order they were made, and at() needs it in range,
// so wait for the request count first. Callers put !VL_READS_PDF before a check that text is
// present, so a build that cannot read PDFs skips that check but still counts requests.
QString printedText(Counter& c, qsizetype i) {
    return PdfReader(c.client->printer->requests.at(i).document()).text;
}

// The client's data folder outlives its restarts.
struct JournalCounter : Counter {
    QTemporaryDir data;
    // The client is started in the constructor's body because data is built only after the Counter
    // base; handing its path to the base would use the folder before it exists.
    JournalCounter() { start(data.path()); }
    // The tests open this path themselves, past the client, to verify the chain, search the raw
    // bytes or damage the file.
    QString file() const { return data.filePath(Journal::fileName()); }
};

} // namespace

// Each test builds its own counter, scripts the server's replies, drives the screens or
// controllers, and then compares the journal, the messages and the requests. The QTRY_ macros keep
// the event loop running while they poll, by default for up to five seconds, so a scripted delay
// must stay well below that. The plain QCOMPARE after a QTRY_ relies on the state that wait has
// established, so their order matters.
class TestCounterJournal : public QObject {
    Q_OBJECT

private slots:
    void init() { qputenv("QT_LOGGING_RULES", "qt.network*=false"); }

    void aBetAndItsPrintAreOnRecord_data() {
        QTest::addColumn<Game>("game");
        QTest::newRow("Zozuv 100") << Game::Zozuv100;
        QTest::newRow("Duzir Oviri") << Game::DuzirOviri;
    }
    // The intent is on disk while the server holds the request; the outcome
    // with the answer's digest follows, then the print; a logout signs the
    // head, and the file verifies. The bearer token is nowhere in it.
    void aBetAndItsPrintAreOnRecord() {
        QFETCH(Game, game);
        JournalCounter c;
        c.logIn(agentA);
        // The 600 ms hold leaves a window in which the request has arrived but its answer has not.
        // Without it the outcome could be written before the intent is looked at alone. The tok-A
        // in this reply is the bearer token searched for at the end.
        c.server.on("/agent/placeBet", Reply{200, placed(agentJson("VL00101058", 950, 0, 0, "tok-A")),
                                             std::chrono::milliseconds(600)});
        c.openAndStake(game);
        c.betOk(game);
        QTRY_COMPARE(c.server.count("/agent/placeBet"), size_t(1));
        {
            // A size of one proves the outcome is not there yet. The list is a snapshot, so it is
            // read again once the answer is in.
            const auto intents = ofKind(c, journal::kind::bet);
            QCOMPARE(intents.size(), size_t(1));
            QCOMPARE(intents.front().phase, journal::phase::intent);
        }
        QTRY_COMPARE(c.message(game), QStringLiteral("Bet Placed Successfully"));
        const QString token = sentToken(c);
        const auto bets = ofKind(c, journal::kind::bet);
        QCOMPARE(bets.size(), size_t(2));
        const JournalEntry& intent = bets.at(0);
        const JournalEntry& outcome = bets.at(1);
        QCOMPARE(intent.agent, QStringLiteral("VL00101058"));
        QCOMPARE(intent.game, wireNumber(game));
        QCOMPARE(intent.slot, QString::fromStdString(draw(game)));
        QCOMPARE(intent.token, token);
        // The amount is the stake made by openAndStake: 10 points for the number game, 50 for the
        // card game.
        QCOMPARE(intent.amount, game == Game::Zozuv100 ? qint64(10) : qint64(50));
        // The digest covers the body byte for byte as the server received it, so re-serialising
        // the JSON between the record and the send would break this match.
        QCOMPARE(intent.request, journal::digest(QByteArray::fromStdString(
                                     c.server.requestsTo("/agent/placeBet").back().body)));
        QCOMPARE(outcome.outcome, journal::outcome::accepted);
        // The outcome points back to its intent by sequence number; this link pairs the two, not
        // their position in the file.
        QCOMPARE(outcome.ref, intent.seq);
        QCOMPARE(outcome.answer.size(), 64);

        // The first PRINT of a ticket is recorded as a print and the second as a reprint numbered
        // from 1. Each press waits for its entry before the next, so the two cannot run together.
        c.press("print");
        QTRY_COMPARE(ofKind(c, journal::kind::print).size(), size_t(1));
        QCOMPARE(ofKind(c, journal::kind::print).front().token, token);
        c.press("print");
        QTRY_COMPARE(ofKind(c, journal::kind::reprint).size(), size_t(1));
        QCOMPARE(ofKind(c, journal::kind::reprint).front().message, QStringLiteral("COPY 1"));

        c.client->session()->logout();
        QTRY_COMPARE(c.client->route(), QStringLiteral("/login"));
        QCOMPARE(ofKind(c, journal::kind::logout).size(), size_t(1));
        QCOMPARE(ofKind(c, journal::kind::checkpoint).size(), size_t(1));
        // Verification reads the file from outside the client and counts the signed heads; the
        // single logout accounts for the one expected.
        const JournalVerdict v = Journal::verify(c.file());
        QVERIFY2(v.ok, qPrintable(v.reason));
        QCOMPARE(v.checkpoints, qint64(1));
        // With SQLite, recent writes can still sit in the -wal file beside the database, so
        // searching the main file alone could miss the token. A file that does not open is
        // skipped, as the -wal may not exist; the main file has just been verified.
        for (const char* suffix : {"", "-wal"}) {
            QFile f(c.file() + QLatin1String(suffix));
            if (!f.open(QIODevice::ReadOnly)) continue;
            QVERIFY(!f.readAll().contains("tok-A"));
        }
    }

    void moneyCallsAreOnRecord_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("outcome");
        const QString kinds[] = {journal::kind::take, journal::kind::transfer, journal::kind::receive,
                                 journal::kind::reject, journal::kind::withdraw};
        // Five kinds times three outcomes give fifteen rows, named like "take refused".
        for (const QString& kind : kinds)
            for (const QString& outcome :
                 {journal::outcome::accepted, journal::outcome::refused, journal::outcome::unknown})
                QTest::addRow("%s %s", qPrintable(kind), qPrintable(outcome)) << kind << outcome;
    }
    // Takes, transfers, receives, rejects and withdraws: the intent is on
    // disk while the server holds the request, the outcome follows the
    // answer; a call whose answer never came (the agent logged out) stays
    // unknown. The chain verifies either way.
    void moneyCallsAreOnRecord() {
        QFETCH(QString, kind);
        QFETCH(QString, outcome);
        JournalCounter c;
        // The agent starts with 1000 points and 40 to take, so a take is recorded with 40 and its
        // accepted answer below shows 1040 and 0.
        const std::string winner = agentJson("VL00101058", 1000, 40, 0, "tok-A");
        c.logIn(winner);
        // Receive, reject and withdraw share one address, so the journal's kind has to come from
        // the action taken in the client, not from the path.
        const std::string path = kind == journal::kind::take       ? "/agent/update"
                                 : kind == journal::kind::transfer ? "/addTransferable"
                                                                   : "/deleteTransferable";
        // The accepted answer has a different shape for each kind: the default carries the agent,
        // a take carries it under data, and a receive lists the transfers removed with their
        // amounts.
        std::string yes = R"({"status":true,"message":"Done","agent":)" + winner + "}";
        if (kind == journal::kind::take)
            yes = R"({"data":)" + agentJson("VL00101058", 1040, 0, 0, "tok-A") + "}";
        if (kind == journal::kind::receive) yes = R"({"status":true,"deletedTransferables":[{"amount":25}]})";
        const std::string no = R"({"status":false,"message":"Not today"})";
        const bool accepted = outcome == journal::outcome::accepted;
        // A refused take is a 500, while the other calls are refused by a 200 whose status is
        // false. That is why the message is not compared for a take at the end.
        const int status = kind == journal::kind::take && !accepted ? 500 : 200;
        // An unknown row holds the answer for 1500 ms so that the logout comes first; its refusal
        // body is then never used. The other rows need only enough time to see the intent alone.
        const auto wait = std::chrono::milliseconds(outcome == journal::outcome::unknown ? 1500 : 400);
        c.server.on(path, Reply{status, accepted ? yes : no, wait});

        auto& registry = c.client->app.registry();
        if (kind == journal::kind::take) {
            c.client->session()->takeCoinBalance(Game::Zozuv100);
        } else if (kind == journal::kind::transfer) {
            registry.find<MenuController>()->transferPoints(QStringLiteral("VL2002"), 30);
        } else if (kind == journal::kind::withdraw) {
            auto* outgoing = registry.find<TransferableController>();
            // Withdraw and reject both end in a method named reject(); what separates them is the
            // controller, this one for outgoing transfers and the other for incoming ones.
            outgoing->selectedIds.set({QStringLiteral("t-1"), QStringLiteral("t-2")});
            outgoing->reject();
        } else {
            auto* incoming = registry.find<RecievableController>();
            incoming->selectedIds.set({QStringLiteral("t-1"), QStringLiteral("t-2")});
            if (kind == journal::kind::receive)
                incoming->recievePoints();
            else
                incoming->reject();
        }
        // Waiting for the request to arrive, not just for the entry, shows that the intent was
        // already written when the call left.
        QTRY_COMPARE(c.server.count(path), size_t(1));
        {
            const auto sent = ofKind(c, kind);
            QCOMPARE(sent.size(), size_t(1));
            QCOMPARE(sent.front().phase, journal::phase::intent);
            QCOMPARE(sent.front().agent, QStringLiteral("VL00101058"));
            QCOMPARE(sent.front().request,
                     journal::digest(QByteArray::fromStdString(c.server.requestsTo(path).back().body)));
            if (kind == journal::kind::take) QCOMPARE(sent.front().amount, qint64(40));
            if (kind == journal::kind::transfer) QCOMPARE(sent.front().amount, qint64(30));
            // The chosen ids are recorded as a compact JSON array in the order they were selected.
            if (path == "/deleteTransferable")
                QCOMPARE(sent.front().detail, QStringLiteral(R"(["t-1","t-2"])"));
        }
        // The logout must fall inside the 1500 ms hold. A later one would let the refusal in and
        // the outcome would be refused, not unknown.
        if (outcome == journal::outcome::unknown) c.client->session()->logout();
        QTRY_COMPARE(ofKind(c, kind).size(), size_t(2));
        const auto entries = ofKind(c, kind);
        const JournalEntry& end = entries.back();
        QCOMPARE(end.phase, journal::phase::outcome);
        QCOMPARE(end.outcome, outcome);
        QCOMPARE(end.ref, entries.front().seq);
        // Only an unknown outcome has no answer digest, because no answer was taken in.
        QCOMPARE(end.answer.isEmpty(), outcome == journal::outcome::unknown);
        // The intent of a receive cannot know the sum, so the outcome takes it from the answer's
        // deletedTransferables, here 25.
        if (kind == journal::kind::receive && accepted) QCOMPARE(end.amount, qint64(25));
        if (outcome == journal::outcome::refused && kind != journal::kind::take)
            QCOMPARE(end.message, QStringLiteral("Not today"));
        QVERIFY(Journal::verify(c.file()).ok);
    }

    void shiftReport_data() {
        QTest::addColumn<Paper>("paper");
        QTest::newRow("A4") << Paper::A4;
        QTest::newRow("80 mm roll") << Paper::Roll80;
        QTest::newRow("58 mm roll") << Paper::Roll58;
    }
    // SHIFT on the menu: the agent's bets, prints, reprints and transfers
    // since the login, a transfer with an unreadable answer among them; the
    // other agent's shift stays out. Each opening signs the head; PRINT and
    // EXPORT carry the same figures.
    void shiftReport() {
        QFETCH(Paper, paper);
        JournalCounter c;
        // Agent B's bet goes into the same journal file first. If the report did not filter by
        // agent and login, the Zozuv 100 count below would be 2, not 1.
        c.logIn(agentB);
        c.openAndStake(Game::Zozuv100);
        c.betOk(Game::Zozuv100);
        // Both entries must be in before the logout, or the bet would be left without its answer.
        QTRY_COMPARE(ofKind(c, journal::kind::bet).size(), size_t(2));
        c.client->session()->logout();
        c.server.on("/agent/placeBet", Reply{200, placed(agentJson("VL00101058", 950, 0, 0, "tok-A"))});
        c.logIn(agentA);
        for (Game game : {Game::Zozuv100, Game::DuzirOviri}) {
            c.openAndStake(game);
            c.betOk(game);
            QTRY_COMPARE(c.message(game), QStringLiteral("Bet Placed Successfully"));
            c.press("print");
            QTRY_VERIFY(!c.client->printer->requests.isEmpty());
            // Only the number game is printed twice, which gives two prints and one reprint over
            // the two games.
            if (game == Game::Zozuv100) c.press("print");
            c.press("exit");
            QTRY_COMPARE(c.client->route(), QStringLiteral("/menu"));
        }
        QTRY_COMPARE(ofKind(c, journal::kind::reprint).size(), size_t(1));
        c.server.on("/addTransferable",
                    Reply{200, R"({"status":true,"message":"Done","agent":)" + agentA + "}"});
        auto* menu = c.client->app.registry().find<MenuController>();
        menu->transferPoints(QStringLiteral("VL2002"), 30);
        // Each transfer adds an intent and an outcome, so the count goes to 2 here and to 4 after
        // the unreadable answer.
        QTRY_COMPARE(ofKind(c, journal::kind::transfer).size(), size_t(2));
        // An answer that cannot be read says nothing sure: unknown.
        c.server.always("/addTransferable", Reply{200, "<html>busy</html>"});
        menu->transferPoints(QStringLiteral("VL2003"), 45);
        QTRY_COMPARE(ofKind(c, journal::kind::transfer).size(), size_t(4));

        // Earlier logouts have signed heads too, so the check compares with the count just before
        // the report opens instead of a fixed number.
        const size_t signedBefore = ofKind(c, journal::kind::checkpoint).size();
        c.press("shift");
        QTRY_VERIFY(c.shown<ShiftReport>());
        const ShiftFigures& f = c.shown<ShiftReport>()->figures();
        QCOMPARE(ofKind(c, journal::kind::checkpoint).size(), signedBefore + 1);
        QVERIFY(Journal::verify(c.file()).ok);
        QCOMPARE(f.agent, QStringLiteral("VL00101058"));
        // Index 0 holds the number game and index 1 the card game, each with its count of bets and
        // the points staked.
        QCOMPARE(f.bets[0].count, qint64(1));
        QCOMPARE(f.bets[0].points, qint64(10));
        QCOMPARE(f.bets[1].count, qint64(1));
        QCOMPARE(f.bets[1].points, qint64(50));
        QCOMPARE(f.prints, qint64(2));
        QCOMPARE(f.reprints, qint64(1));
        // The transfer of 45 is not added to the points sent: 30 stays 30, not 75. It stands among
        // the unknowns instead, as a row of what it was, its outcome and its points.
        QCOMPARE(f.sent.count, qint64(1));
        QCOMPARE(f.sent.points, qint64(30));
        QCOMPARE(f.unknowns.size(), size_t(1));
        QCOMPARE(f.unknowns.front(), (QStringList{QStringLiteral("Transfer to VL2003"),
                                                  journal::outcome::unknown, QStringLiteral("45")}));

        // The tickets above have already used the printer, so the report is found at the index
        // equal to the old request count. The paper is set first because it has to apply to this
        // print.
        const qsizetype printed = c.client->printer->requests.size();
        c.client->printer->setPaper(paper);
        c.press("print");
        QTRY_COMPARE(c.client->printer->requests.size(), printed + 1);
        const QString page = printedText(c, printed);
        for (const char* shown : {"Shift report", "VL00101058", "Zozuv 100 bets", "Duzir Oviri bets",
                                  "Reprints", "Transfers sent", "unknown"})
            QVERIFY2(!VL_READS_PDF || page.contains(QLatin1String(shown)), qPrintable(page));

        QTemporaryDir out;
        c.client->printer->saveAs = out.filePath(QStringLiteral("shift.csv"));
        c.press("export");
        QTRY_VERIFY(QFile::exists(c.client->printer->saveAs));
        QFile csv(c.client->printer->saveAs);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray text = csv.readAll();
        // The header and the first two rows are compared exactly, CRLF line ends included, so a
        // change in column order or row order shows here.
        QVERIFY2(text.startsWith("Item,Count,Points\r\nZozuv 100 bets,1,10\r\nDuzir Oviri bets,1,50\r\n"),
                 text.constData());
        QVERIFY(text.contains("Transfer to VL2003,unknown,45\r\n"));
    }

    // A damaged journal set aside at this start is said in the shift report.
    void setAsideIsInTheShiftReport() {
        JournalCounter c;
        {
            // The inner scope closes the file, which flushes the bytes to disk before the login.
            // Opening it with WriteOnly also cuts off whatever was there.
            QFile damaged(c.file());
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            damaged.write(QByteArray(8192, 'x'));
        }
        c.logIn(agentA);
        c.press("shift");
        QTRY_VERIFY(c.shown<ShiftReport>());
        const QStringList notes = c.shown<ShiftReport>()->figures().notes;
        QCOMPARE(notes.size(), qsizetype(1));
        QVERIFY2(
            notes.front().startsWith(QStringLiteral("A damaged journal was set aside as journal-damaged-")),
            qPrintable(notes.front()));
        // The same path now verifies, so a fresh journal has taken the place of the damaged one.
        QVERIFY(Journal::verify(c.file()).ok);
    }

    // A bet that cannot be put on record does not leave.
    void noRecordNoBet() {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        // A plain Counter is used because JournalCounter would start with a folder that can be
        // written. The data folder is replaced before the login, and the open blocker keeps the
        // path impossible to create.
        Counter c;
        c.client->printer->dataDir =
            blocker.fileName() + QStringLiteral("/data"); // under a file: never a folder
        c.logIn(agentA);
        c.openAndStake(Game::Zozuv100);
        c.betOk(Game::Zozuv100);
        // The refusal appears on the game's screen, no request reaches the server and the balance
        // stays at 1000, so the journal write comes before the send.
        QTRY_COMPARE(c.message(Game::Zozuv100), journalRefusalText());
        QCOMPARE(c.server.count("/agent/placeBet"), size_t(0));
        QCOMPARE(c.balance(), 1000.0);
    }

    void unknownBetSettlesItself_data() {
        QTest::addColumn<Game>("game");
        QTest::addColumn<bool>("onServer");
        QTest::newRow("number bet found") << Game::Zozuv100 << true;
        QTest::newRow("card bet found") << Game::DuzirOviri << true;
        QTest::newRow("number bet not found after its draw") << Game::Zozuv100 << false;
        QTest::newRow("card bet not found after its draw") << Game::DuzirOviri << false;
    }
    // The agent logs out while the bet waits: its answer is dropped and the
    // outcome is unknown. At the next login the game's token lookup is asked:
    // found, the ticket prints with its ID and the balance is read again; not
    // found once its draw closed, it was not placed. The game's screen says so.
    void unknownBetSettlesItself() {
        QFETCH(Game, game);
        QFETCH(bool, onServer);
        JournalCounter c;
        c.logIn(agentA);
        c.server.on("/agent/placeBet", Reply{200, placed(agentJson("VL00101058", 950, 0, 0, "tok-A")),
                                             std::chrono::milliseconds(1500)});
        c.openAndStake(game);
        c.betOk(game);
        QTRY_COMPARE(c.server.count("/agent/placeBet"), size_t(1));
        const QString token = sentToken(c);
        // The logout falls within the 1500 ms hold, so the bet's outcome is written without an
        // answer.
        c.client->session()->logout();
        QTRY_COMPARE(ofKind(c, journal::kind::bet).size(), size_t(2));
        QCOMPARE(ofKind(c, journal::kind::bet).back().outcome, journal::outcome::unknown);

        // The found rows answer with the very token the client sent and the game's own draw; the
        // others answer with a null result.
        c.server.onJson("/getTokenDetails", onServer
                                                ? R"({"result":[)" + tokenRecord(token, draw(game)) + "]}"
                                                : std::string(R"({"result":null})"));
        // Only the not-found rows move the clock past the draw's close. With the draw still open,
        // a null result would leave the bet unknown and no settle entry would come.
        if (!onServer) c.clock->set(QDateTime(QDate(2025, 3, 7), QTime(10, 5, 10)));
        const size_t readsBefore = c.server.count("/agent/getAgent");
        c.logIn(agentA);
        QTRY_COMPARE(ofKind(c, journal::kind::settle).size(), size_t(1));
        const auto lookups = c.server.requestsTo("/getTokenDetails");
        QCOMPARE(lookups.size(), size_t(1));
        const Json asked = Json::parse(lookups.front().body);
        // The lookup is made with the token from the journal and the game's wire number, under the
        // new login's bearer token.
        QCOMPARE(QString::fromStdString(asked.at("token").get<std::string>()), token);
        QCOMPARE(asked.at("betType").get<int>(), wireNumber(game));
        QCOMPARE(lookups.front().header("authorization"), std::string("Bearer tok-A"));
        const JournalEntry settled = ofKind(c, journal::kind::settle).front();
        QCOMPARE(settled.outcome, onServer ? journal::outcome::placed : journal::outcome::notPlaced);

        const QString said =
            onServer ? CounterJournal::placedText(token) : CounterJournal::notPlacedText(token);
        // The agent is on the menu: its line says it, and the game's screen again.
        QTRY_COMPARE(c.client->top()->findChild<QLabel*>(QStringLiteral("status"))->text(), said);
        if (game == Game::Zozuv100)
            c.press("zozuv100");
        else
            c.press("duzirOviri");
        QTRY_COMPARE(c.message(game), said);
        if (onServer) {
            QVERIFY(said.startsWith(QStringLiteral("Bet ") + token +
                                    QStringLiteral(" was placed — ticket ready")));
            QTRY_VERIFY(c.server.count("/agent/getAgent") > readsBefore);
            // The recovered ticket has never been on paper, so its first print is the original and
            // carries no COPY mark.
            c.press("print");
            QTRY_COMPARE(c.client->printer->requests.size(), qsizetype(1));
            const QString page = printedText(c, 0);
            QVERIFY2(!VL_READS_PDF || page.contains(token), qPrintable(page));
            QVERIFY(!page.contains(QStringLiteral("COPY")));
        } else {
            QCOMPARE(said, QStringLiteral("Bet %1 was not placed").arg(token));
            // A bet settled as not placed leaves nothing to print: PRINT asks for a bet and the
            // printer gets no request.
            c.press("print");
            QTRY_VERIFY(c.message(game).startsWith(QStringLiteral("Please place bet")));
            QCOMPARE(c.client->printer->requests.size(), qsizetype(0));
        }
        // Settled once: the next login asks nothing.
        c.client->session()->logout();
        c.logIn(agentA);
        // That nothing happens cannot be polled for, so a short fixed wait gives a stray lookup
        // time to show up before the count is compared.
        QTest::qWait(100);
        QCOMPARE(c.server.count("/getTokenDetails"), size_t(1));
        QVERIFY(Journal::verify(c.file()).ok);
    }

    // Not found while its draw is still open, the bet stays unknown; the
    // next Bet OK waits for the lookup and says so, then places; when the
    // draw has closed, the ten-second round settles it as not placed.
    void betOkWaitsForSettling() {
        JournalCounter c;
        c.logIn(agentA);
        c.server.on("/agent/placeBet", Reply{200, placed(agentJson("VL00101058", 950, 0, 0, "tok-A")),
                                             std::chrono::milliseconds(1500)});
        c.openAndStake(Game::Zozuv100);
        c.betOk(Game::Zozuv100);
        QTRY_COMPARE(c.server.count("/agent/placeBet"), size_t(1));
        const QString first = sentToken(c);
        c.client->session()->logout();
        QTRY_COMPARE(ofKind(c, journal::kind::bet).size(), size_t(2));
        // The 400 ms hold keeps each lookup running long enough for the settling message to be
        // seen after Bet OK.
        c.server.on("/getTokenDetails", Reply{200, R"({"result":null})", std::chrono::milliseconds(400)});
        c.logIn(agentA);
        QTRY_COMPARE(c.server.count("/getTokenDetails"), size_t(1));
        // The login's lookup must be over before the journal is checked, otherwise the absence of
        // a settle entry would prove nothing.
        QTRY_VERIFY(!c.client->app.registry().find<CounterJournal>()->settling.get());
        QVERIFY(ofKind(c, journal::kind::settle).empty());

        c.server.always("/agent/placeBet", Reply{200, placed(agentJson("VL00101058", 940, 0, 0, "tok-A"))});
        c.openAndStake(Game::Zozuv100);
        c.betOk(Game::Zozuv100);
        QTRY_COMPARE(c.message(Game::Zozuv100), CounterJournal::settlingText(first));
        // The count is still 1, the first bet, so the second is held back until the lookup ends.
        // After that there are two lookups, one from the login and one from Bet OK, and two bets.
        QCOMPARE(c.server.count("/agent/placeBet"), size_t(1));
        QTRY_COMPARE(c.message(Game::Zozuv100), QStringLiteral("Bet Placed Successfully"));
        QCOMPARE(c.server.count("/getTokenDetails"), size_t(2));
        QCOMPARE(c.server.count("/agent/placeBet"), size_t(2));

        // Past the draw's close the round every ten seconds settles it.
        c.server.always("/getTokenDetails", Reply{200, R"({"result":null})"});
        // The clock first goes past the draw's close and then forward by one settling interval, so
        // the round that comes due finds the draw closed.
        c.clock->set(QDateTime(QDate(2025, 3, 7), QTime(10, 5, 1)));
        c.clock->advance(CounterJournal::settleEveryMs);
        QTRY_COMPARE(ofKind(c, journal::kind::settle).size(), size_t(1));
        // Only the first bet is settled; the second has its accepted outcome and needs no lookup.
        QCOMPARE(ofKind(c, journal::kind::settle).front().token, first);
        QTRY_COMPARE(c.message(Game::Zozuv100), CounterJournal::notPlacedText(first));
    }

    void sameTokenPrintsAsTwoTickets_data() {
        QTest::addColumn<Game>("game");
        QTest::addColumn<bool>("fromLookup");
        QTest::newRow("Zozuv 100 screen") << Game::Zozuv100 << false;
        QTest::newRow("Duzir Oviri screen") << Game::DuzirOviri << false;
        QTest::newRow("Zozuv 100 lookup") << Game::Zozuv100 << true;
        QTest::newRow("Duzir Oviri lookup") << Game::DuzirOviri << true;
    }
    // Two tickets of one game share a token in different draws: each prints
    // as the original first, and the first reprint of each says "COPY 1".
    void sameTokenPrintsAsTwoTickets() {
        QFETCH(Game, game);
        QFETCH(bool, fromLookup);
        JournalCounter c;
        c.logIn(agentA);
        const QString token = QStringLiteral("123456");
        // Both draw ids end in the game's wire number and differ only in the digits before it, so
        // the game and the token are the same and the draw alone tells the tickets apart.
        const std::string suffix = std::to_string(wireNumber(game));
        const std::string drawA = "202503070901" + suffix;
        const std::string drawB = "202503071001" + suffix;
        // Brings the ticket of one draw up for printing by either route: the lookup screen with a
        // scripted answer and VIEW, or the game screen by handing keep() the ticket directly. The
        // loop below then needs only PRINT.
        const auto show = [&](const std::string& drawId) {
            if (fromLookup) {
                c.server.always("/getTokenDetails",
                                Reply{200, R"({"result":[)" + tokenRecord(token, drawId) + "]}"});
                c.server.always("/getWinner", Reply{200, R"({"result":null})"});
                TokenIdController* lookup = c.shown<TokenIdScreen>()->tokenController();
                lookup->setToken(token);
                c.press("view");
                // VIEW only starts the lookup. Its results are compared after looking turns false,
                // so those of the ticket shown before are not mistaken for the new ones.
                QTRY_VERIFY(!lookup->looking.get());
                QCOMPARE(lookup->drawBetId.get(), QString::fromStdString(drawId));
                QCOMPARE(lookup->tokenBets.get().size(), size_t(1));
                return;
            }
            // The mark carries the token and the draw with the ticket, and both end up in the
            // print's journal entry.
            const TicketMark mark{token, QString::fromStdString(drawId), c.clock->now()};
            if (game == Game::Zozuv100)
                c.client->app.registry().find<ViewAndPrintController>()->keep({NumberEntry{"07", 10}}, mark);
            else
                c.client->app.registry().find<ViewAndPrintControllerDerir>()->keep(
                    {CardEntry{1, 50, QStringLiteral("CHERRY"), 0, 0}}, mark);
        };
        if (fromLookup) {
            c.server.onJson("/getTokenDetails", R"({"result":null})");
            c.clock->advance(0);
            // The code is the game's wire number followed by the token, keyed one character at a
            // time with 15 ms of the scripted clock in between; Return then opens the lookup
            // screen.
            for (QChar ch : QString::number(wireNumber(game)) + token) {
                c.clock->advance(15);
                QTest::keyClick(&c.client->app, ch.toLatin1());
            }
            c.clock->advance(15);
            QTest::keyClick(&c.client->app, Qt::Key_Return);
            QTRY_VERIFY(c.shown<TokenIdScreen>());
        } else if (game == Game::Zozuv100) {
            c.press("zozuv100");
            QTRY_VERIFY(c.shown<Vavaz100UR>());
        } else {
            c.press("duzirOviri");
            QTRY_VERIFY(c.shown<DorevOduvi>());
        }
        // The draws go A, B, A, B. If copies were counted by token alone, the second print would
        // already say "COPY 1"; counted by draw as well, it is an original, and the third and
        // fourth are each a first copy.
        const QStringList expected{QString(), QString(), QStringLiteral("COPY 1"), QStringLiteral("COPY 1")};
        const std::vector<std::string> draws{drawA, drawB, drawA, drawB};
        for (size_t i = 0; i < draws.size(); ++i) {
            show(draws[i]);
            c.press("print");
            QTRY_COMPARE(c.client->printer->requests.size(), qsizetype(i + 1));
            const QString page = printedText(c, qsizetype(i));
            QVERIFY2(!VL_READS_PDF || page.contains(token), qPrintable(page));
            if (expected[qsizetype(i)].isEmpty())
                QVERIFY2(!page.contains(QStringLiteral("COPY")), qPrintable(page));
            else
                QVERIFY2(!VL_READS_PDF || page.contains(expected[qsizetype(i)]), qPrintable(page));
        }
        // The four presses leave two prints, one for each draw in the order shown, and two
        // reprints.
        const auto prints = ofKind(c, journal::kind::print);
        QCOMPARE(prints.size(), size_t(2));
        QCOMPARE(prints.at(0).slot, QString::fromStdString(drawA));
        QCOMPARE(prints.at(1).slot, QString::fromStdString(drawB));
        QCOMPARE(ofKind(c, journal::kind::reprint).size(), size_t(2));
    }

    // PRINT after the field was edited without VIEW prints the ticket VIEW
    // showed, under the token VIEW used, and counts that ticket.
    void lookupPrintsWhatItShowed() {
        JournalCounter c;
        c.logIn(agentA);
        c.server.onJson("/getTokenDetails", R"({"result":[)" + tokenRecord("654321", numberDraw) + "]}");
        c.server.onJson("/getWinner", R"({"result":null})");
        // The leading 0 selects the number game and the remaining six digits are the token, as in
        // the keyed codes of sameTokenPrintsAsTwoTickets.
        for (QChar ch : QStringLiteral("0654321")) {
            c.clock->advance(15);
            QTest::keyClick(&c.client->app, ch.toLatin1());
        }
        c.clock->advance(15);
        QTest::keyClick(&c.client->app, Qt::Key_Return);
        QTRY_VERIFY(c.shown<TokenIdScreen>());
        TokenIdController* lookup = c.shown<TokenIdScreen>()->tokenController();
        // No VIEW is pressed here: the keyed code itself starts the lookup, and the edit below
        // must wait until its ticket is shown.
        QTRY_COMPARE(lookup->tokenBets.get().size(), size_t(1));
        // What the field does on every change.
        lookup->setToken(QStringLiteral("222222"));
        // This confirms that the field really differs from the ticket shown; otherwise the print
        // check could pass without testing anything.
        QCOMPARE(c.client->top()->findChild<QLineEdit*>(QStringLiteral("tokenField"))->text(),
                 QStringLiteral("222222"));
        c.press("print");
        QTRY_COMPARE(c.client->printer->requests.size(), qsizetype(1));
        const QString page = printedText(c, 0);
        QVERIFY2(!VL_READS_PDF || page.contains(QStringLiteral("654321")), qPrintable(page));
        QVERIFY2(!page.contains(QStringLiteral("222222")), qPrintable(page));
        const auto prints = ofKind(c, journal::kind::print);
        QCOMPARE(prints.size(), size_t(1));
        // The journal must name the ticket on paper too, by its token and draw; recording the
        // field's text would count a copy against 222222.
        QCOMPARE(prints.front().token, QStringLiteral("654321"));
        QCOMPARE(prints.front().slot, QString::fromStdString(numberDraw));
    }
};

QTEST_MAIN(TestCounterJournal)
#include "tst_counter_journal.moc"
