#include "GetDuzirOviriWinnerController.h"

#include "core/AgentSession.h"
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
    , m_blink(ctx.registry.find<ShowTakeAnimationDerir>())
    , m_draw(ctx.clock, [this] { askAgain(); }) {
    connect(&ctx.agent, &AgentSession::ended, this, [this] { m_draw.stop(); });
}

void GetDuzirOviriWinnerController::slotEnded() {
    m_beforeSlotEnd = lastWinners.get();
    m_draw.begin();
    getWinnerAmount();
    getLastWinners();
}

QCoro::Task<> GetDuzirOviriWinnerController::askAgain() {
    if (m_asking) co_return;
    QPointer self(this);
    m_asking = true;
    try {
        QCoro::Task<std::vector<Json>> fetching = fetchLastWinners(m_ctx.server, cardGame);
        const std::vector<Json> items = co_await fetching;
        if (!self) co_return;
        m_asking = false;
        const QList<CardResult> winners = readCardResults(items);
        // Shown only when they changed: a repeated answer must not blink the strip.
        lastWinners.set(winners);
        latestWinner.set(winners.isEmpty() ? std::nullopt : std::optional(winners.first()));
        if (!m_draw.waiting() || winners == m_beforeSlotEnd) co_return;
        m_draw.arrived();
        // The draw credits the winnings: ask for them now, not at the next slot end.
        getWinnerAmount();
    } catch (const std::exception& e) {
        if (!self) co_return;
        m_asking = false;
        console(QString::fromUtf8(e.what()));
    }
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
        if (m_draw.waiting() && lastWinners.get() != m_beforeSlotEnd) m_draw.arrived();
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
