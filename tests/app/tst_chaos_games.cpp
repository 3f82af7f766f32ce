// The game and report calls meet every way an answer can go wrong, each
// through the real client from the menu. Whatever comes, the flow ends as
// it must, nothing is shown that the server did not say, the window
// answers, the console stays short and clean, and the next login is clean.
#include "ChaosRig.h"
#include "core/ControllerRegistry.h"
#include "derir100/NumberBoard.h"
#include "derir100/NumberScreenState.h"
#include "derir100/Vavaz100UR.h"
#include "derir_patta/DorevOduvi.h"
#include "derir_patta/GetDuzirOviriWinnerController.h"
#include "platform/Clock.h"
#include "reports/AgentTokenReport.h"
#include "reports/DerirTokenId.h"
#include "reports/DerirTokenIdController.h"
#include "reports/NumberGridView.h"
#include "reports/WinningReport.h"
#include "ui/PaintedTable.h"

#include <QComboBox>
#include <QLineEdit>
#include <functional>

using namespace vltest;
using vltest::Chaos;

namespace {

enum class Flow {
    NumberResults,
    CardResults,
    CoinDetails,
    NumberBet,
    CardBet,
    Take,
    TokenLookup,
    AgentReport,
    WinningReport
};

// Applied: the good answer's effect. Refused: one console line, nothing
// shown. Quiet: nothing shown, no line (results answer a non-200 so).
// AsWritten: the values are shown as the server wrote them, with `lines`
// console lines. Waits: nothing yet.
enum class Outcome { Applied, Refused, Quiet, AsWritten, Waits };

const char* flowName(Flow f) {
    switch (f) {
    case Flow::NumberResults:
        return "number results";
    case Flow::CardResults:
        return "card results";
    case Flow::CoinDetails:
        return "coin details";
    case Flow::NumberBet:
        return "number bet";
    case Flow::CardBet:
        return "card bet";
    case Flow::Take:
        return "take";
    case Flow::TokenLookup:
        return "token lookup";
    case Flow::AgentReport:
        return "agent report";
    case Flow::WinningReport:
        return "winning report";
    }
    return "?";
}

bool isHtml(Chaos m) {
    return m == Chaos::Html401 || m == Chaos::Html404 || m == Chaos::Html500;
}

Outcome expected(Flow flow, Chaos mode) {
    if (mode == Chaos::Hang) return Outcome::Waits;
    if (mode == Chaos::Large || mode == Chaos::Trickle) return Outcome::Applied;
    const bool results = flow == Flow::NumberResults || flow == Flow::CardResults;
    if (results && isHtml(mode)) return Outcome::Quiet;
    // A number past every integer reads as a real: no card.
    if (flow == Flow::CardResults && mode == Chaos::HugeNumbers) return Outcome::Refused;
    const bool numbers = mode == Chaos::HugeNumbers || mode == Chaos::NanTexts;
    // Lists show what the server wrote; only a number the client must read breaks them.
    if (numbers && (results || flow == Flow::WinningReport)) return Outcome::AsWritten;
    return Outcome::Refused;
}

// Lines a flow writes whatever the answer.
bool isChatter(const QString& line) {
    static const QStringList chatter{QStringLiteral("Getting winner amount Zazov"),
                                     QStringLiteral("Taking coin balance"), QStringLiteral("Winner is : ")};
    return chatter.contains(line) || line.startsWith(QStringLiteral("Timer called"));
}

std::string agentAnswer(double balance, double won = 0, const char* key = "agent", double cardWon = 0) {
    return std::string(R"({"status":true,")") + key + "\":" + agentJson("VL00101058", balance, won, cardWon) +
           "}";
}

const std::string numberTicket =
    R"({"agentId":"VL00101058","token":"731554","betId":"2024030710300","settled":true,)"
    R"("numbersChosen":[{"number":"07","points":50,"winningAmount":4500},{"number":"12","points":20,"winningAmount":0}]})";

} // namespace

Q_DECLARE_METATYPE(Flow)
Q_DECLARE_METATYPE(Chaos)

class TestChaosGames : public QObject {
    Q_OBJECT

    struct Case {
        std::string path;
        std::function<void()> act;
        std::function<bool()> applied;
        std::function<bool()> showsNothing;
    };

private slots:
    void init() { qputenv("QT_LOGGING_RULES", "qt.network*=false"); }

    void everyGameAndReportCallSurvivesEveryBrokenAnswer_data() {
        QTest::addColumn<Flow>("flow");
        QTest::addColumn<Chaos>("mode");
        for (int f = int(Flow::NumberResults); f <= int(Flow::WinningReport); ++f)
            for (int m = int(Chaos::Malformed); m <= int(Chaos::Hang); ++m)
                QTest::addRow("%s, %s", flowName(Flow(f)), chaosName(Chaos(m))) << Flow(f) << Chaos(m);
    }

    void everyGameAndReportCallSurvivesEveryBrokenAnswer() {
        QFETCH(Flow, flow);
        QFETCH(Chaos, mode);
        const Outcome outcome = expected(flow, mode);
        // Half a minute into a five-minute draw: betting is open.
        auto clock = std::make_shared<vl::FixedClock>(QDateTime(QDate(2024, 3, 7), QTime(10, 30, 30)));
        ChaosRig rig(clock);
        ChaosServer& server = rig.server;
        server.on("/getLastWinners", R"({"result":[{"winningNumber":"07"},{"winningNumber":"93"}]})");
        server.on("/bet/getCoinDetails", agentAnswer(1000));
        server.on("/getAllAgents", R"({"data":[{"userName":"VL00101058"}]})");
        server.on("/getWinner", R"({"result":{"betId":"2024030710300","winningNumber":"07"}})");
        QVERIFY(rig.logIn());

        const Case c = flowCase(flow, rig);
        if (QTest::currentTestFailed()) return;
        server.chaos(c.path, mode);
        const size_t calls = server.count(c.path);
        const qsizetype mark = rig.console.lines.size();
        const auto failureLines = [&] {
            int n = 0;
            for (qsizetype i = mark; i < rig.console.lines.size(); ++i)
                n += !isChatter(rig.console.lines.at(i));
            return n;
        };
        c.act();
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(server.count(c.path) > calls, 10000);
        switch (outcome) {
        case Outcome::Applied:
            QTRY_VERIFY_WITH_TIMEOUT(c.applied(), 20000);
            break;
        case Outcome::Refused:
            QTRY_VERIFY_WITH_TIMEOUT(failureLines() >= 1, 20000);
            break;
        case Outcome::AsWritten:
        case Outcome::Quiet:
        case Outcome::Waits:
            break;
        }
        QTest::qWait(outcome == Outcome::Waits ? 300 : 150);
        if (outcome != Outcome::Applied) {
            QVERIFY(!c.applied());
            if (outcome != Outcome::AsWritten) QVERIFY(c.showsNothing());
            const int lines = outcome == Outcome::Refused                                    ? 1
                              : outcome == Outcome::AsWritten && flow == Flow::NumberResults ? 1
                                                                                             : 0;
            QVERIFY2(failureLines() == lines, qPrintable(rig.console.lines.mid(mark).join('\n').left(2000)));
        }
        QVERIFY(windowAnswers());
        QVERIFY2(rig.consoleIsSane(), qPrintable(rig.console.lines.join('\n').left(2000)));

        // Logout works whatever is still out, and the next login is clean.
        rig.app->session()->logout();
        QCOMPARE(rig.app->route(), QStringLiteral("/login"));
        QCOMPARE(rig.app->app.navigator().dialogCount(), 0);
        server.chaosEverywhere(Chaos::None);
        server.on("/agent/login", loginAnswer(777, "tok-2"));
        QVERIFY(rig.logIn());
        QCOMPARE(rig.balance(), 777.0);
        QVERIFY(windowAnswers());
    }

private:
    template <typename T> static T* shown(ChaosRig& rig) {
        QWidget* top = rig.app->top();
        if (auto* t = qobject_cast<T*>(top)) return t;
        return top ? top->findChild<T*>() : nullptr;
    }
    static void press(ChaosRig& rig, const char* name) {
        auto* b = rig.app->top()->findChild<QAbstractButton*>(QString::fromLatin1(name));
        QVERIFY2(b, name);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The number game from the menu, its opening calls answered.
    static vl::Vavaz100UR* openNumberGame(ChaosRig& rig) {
        press(rig, "zozuv100");
        return shown<vl::Vavaz100UR>(rig);
    }
    static void stakeNumber(vl::Vavaz100UR* screen, const QString& chipValue, const QString& key) {
        for (const auto& chip : vl::NumberBoard::chips())
            if (chip.value == chipValue)
                QTest::mouseClick(screen, Qt::LeftButton, {},
                                  vl::NumberBoard::chipRect(chip, screen->size()).center().toPoint());
        const auto cell = vl::NumberBoard::cell(key);
        const QPoint at(int((cell->x + 0.04) * screen->width()), int((cell->y + 0.04) * screen->height()));
        QWidget* target = screen->childAt(at) ? screen->childAt(at) : screen;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(screen, at));
    }
    static void openReport(ChaosRig& rig, const char* menuButton) {
        press(rig, menuButton);
        press(rig, "derirTile");
    }

    Case flowCase(Flow flow, ChaosRig& rig) {
        ChaosServer& server = rig.server;
        const auto balanceIs = [&rig](double b) { return rig.balance() == b; };
        switch (flow) {
        case Flow::NumberResults:
            return {"/getLastWinners", [&rig] { QVERIFY(openNumberGame(rig)); },
                    [&rig] {
                        return shown<vl::Vavaz100UR>(rig)->lastWinnerTexts() == QStringList{"07", "93"};
                    },
                    [&rig] {
                        auto* s = shown<vl::Vavaz100UR>(rig);
                        return s->lastWinnerTexts().isEmpty() && s->state().latestNumberText() == "0";
                    }};
        case Flow::CardResults:
            server.on("/getLastWinners", R"({"result":[{"winningNumber":"12","winnerCard":"DIAMOND"},)"
                                         R"({"winningNumber":3,"winnerCard":"CHERRY"}]})");
            return {"/getLastWinners", [&rig] { press(rig, "duzirOviri"); },
                    [&rig] {
                        const auto& w = results(rig).lastWinners.get();
                        return w.size() == 2 && w.at(0).picturePath() == "assets/Taash/00.png";
                    },
                    [&rig] {
                        return results(rig).lastWinners.get().isEmpty() && !results(rig).latestWinner.get();
                    }};
        case Flow::CoinDetails:
            server.on("/bet/getCoinDetails", agentAnswer(1000, 40));
            return {"/bet/getCoinDetails", [&rig] { QVERIFY(openNumberGame(rig)); },
                    [&rig] { return shown<vl::Vavaz100UR>(rig)->state().winningsText() == "40"; },
                    [&rig, balanceIs] {
                        return balanceIs(1000) && shown<vl::Vavaz100UR>(rig)->state().winningsText() == "0";
                    }};
        case Flow::NumberBet:
            server.on("/agent/placeBet", agentAnswer(990));
            return {"/agent/placeBet",
                    [&rig] {
                        auto* s = openNumberGame(rig);
                        QVERIFY(s);
                        QTRY_COMPARE(rig.server.count("/getLastWinners"), size_t(1));
                        stakeNumber(s, QStringLiteral("10"), QStringLiteral("45"));
                        QCOMPARE(s->state().pointsTotalText(), QStringLiteral("10"));
                        press(rig, "betOk");
                    },
                    [&rig, balanceIs] {
                        return balanceIs(990) && shown<vl::Vavaz100UR>(rig)->state().messageText.get() ==
                                                     "Bet Placed Successfully";
                    },
                    // While it waits, the slip's points stay off the shown balance; an
                    // answer cut short is no answer, and the slip stays for the agent to
                    // check its ticket.
                    [&rig, balanceIs] {
                        auto& st = shown<vl::Vavaz100UR>(rig)->state();
                        const bool kept = st.placing().get() || st.messageText.get().startsWith("No answer");
                        return balanceIs(1000) && st.ticketToken().isEmpty() &&
                               st.balanceText() == (kept ? "990" : "1000");
                    }};
        case Flow::CardBet:
            server.on("/getLastWinners", R"({"result":[]})");
            server.on("/agent/placeBet", agentAnswer(950));
            return {"/agent/placeBet",
                    [&rig] {
                        press(rig, "duzirOviri");
                        auto* s = shown<vl::DorevOduvi>(rig);
                        QVERIFY(s);
                        s->tapBoard(0.53, 0.45); // chip 50
                        s->tapBoard(0.275, 0.2); // CHERRY 1
                        s->tapBoard(0.1, 0.84);  // Bet OK
                    },
                    [&rig, balanceIs] {
                        return balanceIs(950) &&
                               shown<vl::DorevOduvi>(rig)->messageText() == "Bet Placed Successfully";
                    },
                    [&rig, balanceIs] {
                        auto* s = shown<vl::DorevOduvi>(rig);
                        const bool kept = s->placing() || s->messageText().startsWith("No answer");
                        return balanceIs(1000) && s->ticketToken().isEmpty() &&
                               s->findChild<QLabel*>("balance")->text() == (kept ? "950" : "1000");
                    }};
        case Flow::Take:
            server.on("/bet/getCoinDetails", agentAnswer(1000, 50));
            // The server's record also knows of a card win: only its answer brings that.
            server.on("/agent/update", agentAnswer(1050, 0, "data", 7));
            return {"/agent/update",
                    [&rig] {
                        auto* s = openNumberGame(rig);
                        QVERIFY(s);
                        QTRY_COMPARE(s->state().winningsText(), QStringLiteral("50"));
                        press(rig, "take");
                    },
                    [&rig] {
                        const auto a = rig.app->session()->currentAgent.get();
                        return a.coinBalance == 1050 && a.derirAmountWon == 0 && a.pattaAmountWon == 7;
                    },
                    // The take moves the winnings on the counter first; the
                    // record stays as moved, never more.
                    [&rig] {
                        const auto a = rig.app->session()->currentAgent.get();
                        return a.coinBalance + a.derirAmountWon == 1050;
                    }};
        case Flow::TokenLookup:
            server.on("/getTokenDetails", "{\"result\":[" + numberTicket + "]}");
            return {"/getTokenDetails",
                    [&rig] {
                        openReport(rig, "tokenId");
                        auto* s = shown<vl::DerirTokenId>(rig);
                        QVERIFY(s);
                        QTest::keyClicks(s->tokenField(), QStringLiteral("731554"));
                        press(rig, "view");
                    },
                    [&rig] {
                        auto* s = shown<vl::DerirTokenId>(rig);
                        return s->totalWinningText() == "Total Winning : 50" &&
                               s->grid()->cellValue(7) == "50";
                    },
                    [&rig] {
                        auto* s = shown<vl::DerirTokenId>(rig);
                        return s->controller()->totalWinning.get() == 0 &&
                               s->controller()->numberPoints.get().isEmpty() &&
                               s->grid()->cellValue(7) == "00" && s->controller()->tokenBets.get().empty();
                    }};
        case Flow::AgentReport:
            server.on("/getAgentTokenDetails", "{\"result\":[" + numberTicket + "]}");
            return {"/getAgentTokenDetails",
                    [&rig] {
                        openReport(rig, "report");
                        auto* r = shown<vl::AgentTokenReport>(rig);
                        QVERIFY(r);
                        QTRY_COMPARE(r->agentSelector()->count(), 1);
                        press(rig, "search");
                    },
                    [&rig] {
                        auto* t = shown<vl::AgentTokenReport>(rig)->table();
                        return t->rowCount() == 1 && t->rowValues(0) == QStringList{"731554", "70", "View"};
                    },
                    [&rig] { return shown<vl::AgentTokenReport>(rig)->table()->rowCount() == 0; }};
        case Flow::WinningReport:
            server.on("/betOnParticularDate", "{\"result\":[" + numberTicket + "]}");
            return {"/betOnParticularDate",
                    [&rig] {
                        openReport(rig, "winner");
                        QVERIFY(shown<vl::WinningReport>(rig));
                        press(rig, "search");
                    },
                    [&rig] {
                        auto* t = shown<vl::WinningReport>(rig)->table();
                        return t->rowCount() == 2 &&
                               t->rowValues(0) == QStringList{"", "731554", "07", "50", "4500"};
                    },
                    [&rig] { return shown<vl::WinningReport>(rig)->table()->rowCount() == 0; }};
        }
        return {};
    }

    static vl::GetDuzirOviriWinnerController& results(ChaosRig& rig) {
        return *rig.app->app.registry().find<vl::GetDuzirOviriWinnerController>();
    }
};

QTEST_MAIN(TestChaosGames)
#include "tst_chaos_games.moc"
