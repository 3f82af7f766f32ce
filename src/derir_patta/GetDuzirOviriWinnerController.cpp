#include "GetDuzirOviriWinnerController.h"

#include "core/ControllerRegistry.h"
#include "platform/Console.h"
#include "services/TakeBlinkController.h"
#include "services/WinnerRequests.h"
#include "session/LoginController.h"

#include <QPointer>

namespace vl {

namespace {
constexpr Game cardGame = Game::DuzirOviri;
}

GetDuzirOviriWinnerController::GetDuzirOviriWinnerController(AppContext& ctx, QObject* parent)
    : Controller(parent)
    , m_ctx(ctx)
    , m_session(ctx.registry.find<LoginController>())
    , m_blink(ctx.registry.find<ShowTakeAnimationDerir>()) {
}

QCoro::Task<> GetDuzirOviriWinnerController::getLastWinners() {
    QPointer self(this);
    latestWinner.set(std::nullopt);
    lastWinners.set({});
    try {
        QCoro::Task<std::vector<Json>> fetching = fetchLastWinners(m_ctx.server, cardGame);
        const std::vector<Json> items = co_await fetching;
        if (!self) co_return;
        // All or none: a broken result never leaves the ones before it on show.
        lastWinners.set(readCardResults(items));
    } catch (const std::exception& e) {
        if (!self) co_return;
        console(QString::fromUtf8(e.what()));
    }
    if (!lastWinners.get().isEmpty()) latestWinner.set(lastWinners.get().first());
}

QCoro::Task<> GetDuzirOviriWinnerController::getWinnerAmount() {
    QPointer self(this);
    const LoginModel agent = m_session->currentAgent.get();
    // The card game lists "isRecieved" before "betType".
    OrderedJson body;
    body["userName"] = agent.userName.toStdString();
    body["isRecieved"] = false;
    body["betType"] = wireNumber(cardGame);
    const quint64 ticket = m_session->readTicket();
    try {
        QCoro::Task<std::optional<LoginModel>> fetching = fetchCoinDetails(m_ctx.server, body, agent.token);
        const std::optional<LoginModel> updated = co_await fetching;
        if (!self || !updated) co_return;
        if (!m_session->applyRead(ticket, *updated)) co_return;
        if (updated->pattaAmountWon > 0) m_blink->changeShowAnimate();
    } catch (const std::exception& e) {
        if (!self) co_return;
        console(QString::fromUtf8(e.what()));
    }
}

} // namespace vl
