#pragma once

// The whole client (navigator, registry, real screens) in a window against a
// scripted server, at a fixed time mid-slot, with helpers to act as the
// agent at the counter.
#include "Agents.h"
#include "ScriptedServer.h"
#include "TestApp.h"
#include "derir100/AddNumbersController.h"
#include "derir100/NumberScreenState.h"
#include "derir100/Vavaz100UR.h"
#include "derir_patta/AddDuzirOviriCardsController.h"
#include "derir_patta/CardScreenState.h"
#include "derir_patta/DorevOduvi.h"
#include "platform/Json.h"

#include <QAbstractButton>
#include <QTest>

namespace vltest {

using namespace vl;

inline const std::string agentA = agentJson("VL00101058", 1000, 0, 0, "tok-A");
inline const std::string agentB = agentJson("VL00101059", 700, 0, 0, "tok-B");

inline std::string placed(const std::string& agent) {
    return R"({"status":true,"agent":)" + agent + "}";
}

struct Counter {
    ScriptedServer server;
    // Mid-slot, far from the closing seconds of either game.
    std::shared_ptr<FixedClock> clock =
        std::make_shared<FixedClock>(QDateTime(QDate(2025, 3, 7), QTime(10, 2, 30)));
    std::unique_ptr<TestApp> client;

    Counter() {
        server.onJson("/getAllTransferables", "[]");
        server.onJson("/getLastWinners", R"({"result":[]})");
        server.onJson("/bet/getCoinDetails", R"({"status":false})");
        start();
    }
    // Starts the client anew (after a first one is gone), keeping its data
    // folder when one is given.
    void start(const QString& dataDir = {}) {
        client.reset();
        client = std::make_unique<TestApp>(server.baseUrl(), false, QSize(1280, 720), clock);
        if (!dataDir.isNull()) client->printer->dataDir = dataDir;
    }
    // Logs in as `agent`, whose record the server hands back from then on.
    void logIn(const std::string& agent) {
        server.always("/agent/login", Reply{200, R"({"isAuth":true,"agent":)" + agent + "}"});
        server.always("/agent/getAgent", Reply{200, R"({"status":true,"agent":)" + agent + "}"});
        LoginController* session = client->session();
        session->loginIdInput.set(QStringLiteral("agent"));
        session->passwordInput.set(QStringLiteral("pw"));
        session->login();
        QTRY_COMPARE(client->route(), QStringLiteral("/menu"));
    }
    void press(const char* name) {
        auto* b = client->top()->findChild<QAbstractButton*>(QString::fromLatin1(name));
        QVERIFY2(b, name);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Closes the dialog on top by its own button.
    void closeDialog() {
        for (const char* name : {"close", "cancel"})
            if (auto* b = client->top()->findChild<QAbstractButton*>(QString::fromLatin1(name))) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        QFAIL("no close button");
    }
    template <typename T> T* shown() {
        QWidget* w = client->top();
        if (auto* t = qobject_cast<T*>(w)) return t;
        return w ? w->findChild<T*>() : nullptr;
    }
    double balance() { return client->session()->currentAgent.get().coinBalance; }

    // Opens a game from the menu and stakes one chip on one cell or card.
    void openAndStake(Game game) {
        if (game == Game::Zozuv100) {
            press("zozuv100");
            QTRY_VERIFY(shown<Vavaz100UR>());
            shown<Vavaz100UR>()->state().chooseChip(QStringLiteral("10"));
            QVERIFY(shown<Vavaz100UR>()->state().stake(QStringLiteral("07")));
        } else {
            press("duzirOviri");
            QTRY_VERIFY(shown<DorevOduvi>());
            shown<DorevOduvi>()->tapBoard(0.53, 0.45); // chip 50
            shown<DorevOduvi>()->tapBoard(0.2, 0.2);   // the first card
        }
    }
    void betOk(Game game) {
        if (game == Game::Zozuv100)
            press("betOk");
        else
            shown<DorevOduvi>()->tapBoard(0.1, 0.84);
    }
    QString message(Game game) {
        if (game == Game::Zozuv100) return shown<Vavaz100UR>()->state().messageText.get();
        return shown<DorevOduvi>()->messageText();
    }
    int slipSize(Game game) {
        if (game == Game::Zozuv100)
            return int(client->app.registry().find<AddNumbersController>()->combinations.get().size());
        return int(client->app.registry().find<AddDuzirOviriCardsController>()->cardSlip.get().size());
    }
};

} // namespace vltest
