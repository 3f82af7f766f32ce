#pragma once

#include "Agents.h"
#include "Fakes.h"
#include "ScriptedServer.h"
#include "derir100/AddNumbersController.h"
#include "derir100/GetWinnerController.h"
#include "derir100/PlaceBetController.h"
#include "services/TakeBlinkController.h"
#include "services/TicketStore.h"
#include "menu/GameControllers.h"
#include "session/LoginController.h"

#include <memory>

namespace numbertest {

// A scripted server, a logged-in agent and the game controllers registered
// as the menu registers them, on a clock that stands at `now`.
struct Game {
    explicit Game(const std::string& agent = vltest::agentJson(),
                  QDateTime now = QDateTime(QDate(2025, 1, 1), QTime(14, 23, 40)))
        : scripted(std::make_unique<vltest::ScriptedServer>())
        , harness(scripted->baseUrl()) {
        harness.clock.set(now);
        login = harness.registry.put(std::make_unique<vl::LoginController>(harness.ctx), true);
        login->currentAgent.set(vl::LoginModel::fromJson(vl::Json::parse(agent)));
        vl::registerGameControllers(harness.ctx);
        slip = harness.registry.find<vl::AddNumbersController>();
        results = harness.registry.find<vl::GetWinnerController>();
        placer = harness.registry.find<vl::PlaceBetController>();
        blink = harness.registry.find<vl::ShowTakeAnimation>();
        tickets = harness.registry.find<vl::ViewAndPrintController>();
    }

    vltest::ScriptedServer& server() { return *scripted; }
    vl::Json body(const std::string& path, size_t i = 0) const {
        return vl::Json::parse(scripted->requestsTo(path).at(i).body);
    }
    // Nothing listens any more: calls fail without an answer.
    void takeServerDown() {
        harness.server.dropConnections();
        scripted.reset();
    }
    void stake(std::initializer_list<std::pair<const char*, const char*>> stakes) {
        for (auto [n, p] : stakes)
            slip->addToCombinations(QString::fromLatin1(n), QString::fromLatin1(p));
    }

    std::unique_ptr<vltest::ScriptedServer> scripted;
    vltest::Harness harness;
    vl::LoginController* login = nullptr;
    vl::AddNumbersController* slip = nullptr;
    vl::GetWinnerController* results = nullptr;
    vl::PlaceBetController* placer = nullptr;
    vl::ShowTakeAnimation* blink = nullptr;
    vl::ViewAndPrintController* tickets = nullptr;
};

// "07=60 12=5" for a slip.
inline QString slipText(const vl::NumberSlip& slip) {
    QStringList parts;
    for (const vl::NumberEntry& e : slip)
        parts << e.number + QLatin1Char('=') + QString::number(e.points);
    return parts.join(QLatin1Char(' '));
}

} // namespace numbertest
