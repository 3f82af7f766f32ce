// Scenes of the card game: the board with stakes, the closing window in the
// middle of the shuffle, and the printed ticket page.
#include "PdfReader.h"
#include "SceneKit.h"
#include "betting/PendingCall.h"
#include "derir_patta/AddDuzirOviriCardsController.h"
#include "derir_patta/CardScreenState.h"
#include "derir_patta/DorevOduvi.h"
#include "platform/Paper.h"
#include "ui/DigitalClock.h"
#include "ui/ScreenKeys.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>

namespace vlsnap {

namespace {

const char* results =
    R"({"result":[{"winningNumber":"12","winnerCard":"DIAMOND"},)"
    R"({"winningNumber":5,"winnerCard":"HEART"},{"winningNumber":"1","winnerCard":"CHERRY"},)"
    R"({"winningNumber":"9","winnerCard":"SPADE"},{"winningNumber":"7","winnerCard":"SPADE"}]})";

vl::DorevOduvi* openBoard(SceneKit& k, double balance = 25430, double pattaWon = 0) {
    const std::string agent = vltest::agentJson("VL00101058", balance, 0, pattaWon);
    k.server.onJson("/getAllTransferables", "[]");
    k.server.onJson("/agent/getAgent", R"({"status":true,"agent":)" + agent + "}");
    k.server.onJson("/getLastWinners", results);
    k.server.onJson("/bet/getCoinDetails", R"({"status":true,"agent":)" + agent + "}");
    k.loginAs(agent);
    // Through the menu's button, as the agent opens it.
    k.app.navigator().topWidget()->findChild<QAbstractButton*>(QStringLiteral("duzirOviri"))->click();
    auto* screen = qobject_cast<vl::DorevOduvi*>(k.app.navigator().topWidget());
    auto* cards = k.app.registry().find<vl::AddDuzirOviriCardsController>();
    if (!k.steppedClock) {
        // A fixed point of the slot whatever the time of the run.
        cards->minutesLeft.set(2);
        cards->secondsLeft.set(37);
    }
    auto* clock = screen->findChild<vl::DigitalClock*>();
    k.waitFor([clock] { return !clock->text().isEmpty(); });
    return screen;
}

void stake(vl::DorevOduvi* s, double chipFy, double fx, double fy) {
    s->tapBoard(0.53, chipFy);
    s->tapBoard(fx, fy);
}

void stakes(vl::DorevOduvi* s) {
    stake(s, 0.17, 0.2, 0.2);  // 5 on CHERRY 1
    stake(s, 0.55, 0.33, 0.4); // 100 on HEART 5
    stake(s, 0.84, 0.45, 0.6); // 5000 on SPADE 9
    stake(s, 0.45, 0.2, 0.8);  // 50 on DIAMOND 10
    stake(s, 0.27, 0.45, 0.8); // 10 on DIAMOND 12
    stake(s, 0.65, 0.33, 0.8); // 500 on DIAMOND 11
}

// The placed bet printed on the paper; the page is the picture.
Scene ticketOn(vl::Paper paper) {
    return {QStringLiteral("duzir-ticket-") + vl::paperName(paper),
            [paper](SceneKit& k) {
                auto* s = openBoard(k);
                k.client.printer->setPaper(paper);
                k.server.onJson("/agent/placeBet",
                                R"({"status":true,"agent":)" + vltest::agentJson("VL00101058", 19765) + "}");
                stakes(s);
                s->tapBoard(0.1, 0.84);
                k.waitFor([s] { return !s->ticketToken().isEmpty(); });
                s->findChild<QAbstractButton*>(QStringLiteral("print"))->click();
                k.waitFor([&k] { return !k.client.printer->requests.isEmpty(); });
            },
            true};
}

} // namespace

std::vector<Scene> duzirScenes() {
    return {
        ticketOn(vl::Paper::A4),
        ticketOn(vl::Paper::Roll80),
        ticketOn(vl::Paper::Roll58),
        {QStringLiteral("duzir-long-message"),
         [](SceneKit& k) {
             auto* s = openBoard(k);
             stakes(s);
             s->showSuccessMessage(longestMessage());
         },
         false, largeScreen},
        {QStringLiteral("duzir-placing"),
         [](SceneKit& k) {
             auto* s = openBoard(k);
             const std::string agent = vltest::agentJson("VL00101058", 24000);
             k.server.on("/agent/placeBet", vltest::Reply{200, R"({"status":true,"agent":)" + agent + "}",
                                                          std::chrono::milliseconds(1500)});
             stakes(s);
             s->tapBoard(0.1, 0.84);
             k.waitFor([s] { return s->placing(); });
         }},
        {QStringLiteral("duzir-still-waiting"),
         [](SceneKit& k) {
             auto* s = openBoard(k);
             stakes(s);
             s->state().placing().set(true);
             s->showSuccessMessage(vl::PendingCall::slowText());
         }},
        {QStringLiteral("duzir-unreachable"),
         [](SceneKit& k) {
             auto* s = openBoard(k);
             stakes(s);
             serverGone(k);
             s->tapBoard(0.1, 0.84);
         },
         false, largeScreen},
        {QStringLiteral("duzir-board"),
         [](SceneKit& k) {
             auto* s = openBoard(k, 25430, 0);
             stakes(s);
             s->showSuccessMessage(QStringLiteral("Bet Placed Successfully"));
         }},
        {QStringLiteral("duzir-keymap"),
         [](SceneKit& k) {
             auto* s = openBoard(k, 25430, 0);
             s->entry()->setText(QStringLiteral("QH"));
             s->keys().showMap();
         }},
        {QStringLiteral("duzir-winnings"),
         [](SceneKit& k) {
             auto* s = openBoard(k, 980, 450);
             Q_UNUSED(s);
         }},
        {QStringLiteral("duzir-closing"),
         [](SceneKit& k) {
             auto* s = openBoard(k);
             auto* cards = k.app.registry().find<vl::AddDuzirOviriCardsController>();
             cards->minutesLeft.set(0);
             cards->secondsLeft.set(6);
             QElapsedTimer t;
             t.start();
             k.waitFor([&] { return s->closingWindow() && t.elapsed() > 700; });
         }},
        // Opened 5 s before the slot ends: the cards turn from the first paint.
        {QStringLiteral("duzir-opened-closing"),
         [](SceneKit& k) {
             openBoard(k);
             k.steppedClock->advance(450);
         },
         false,
         {},
         QTime(10, 4, 55)},
        {QStringLiteral("duzir-ticket"),
         [](SceneKit& k) {
             auto* s = openBoard(k);
             k.server.onJson("/agent/placeBet",
                             R"({"status":true,"agent":)" + vltest::agentJson("VL00101058", 19765) + "}");
             stakes(s);
             s->tapBoard(0.1, 0.84);
             k.waitFor([s] { return !s->ticketToken().isEmpty(); });
             s->findChild<QAbstractButton*>(QStringLiteral("print"))->click();
             k.waitFor([&k] { return !k.client.printer->requests.isEmpty(); });
             // The page as printed, laid over the window.
             vltest::PdfReader pdf(k.client.printer->requests.first().document());
             if (!pdf.ok) return; // a build without a PDF reader shows the window
             const QSize window = k.app.size();
             const double scale = window.height() / pdf.pageSize.height();
             const QImage image = pdf.render((pdf.pageSize * scale).toSize());
             auto* sheet = new QLabel(&k.app);
             sheet->setStyleSheet(QStringLiteral("background: #3a3a3a;"));
             sheet->setAlignment(Qt::AlignCenter);
             sheet->setPixmap(QPixmap::fromImage(image));
             sheet->setGeometry(QRect(QPoint(0, 0), window));
             sheet->show();
         }},
    };
}

} // namespace vlsnap
