#include "GetWinnerController.h"

#include "NumberResults.h"
#include "core/AgentSession.h"
#include "core/ControllerRegistry.h"
#include "platform/Console.h"
#include "services/TakeBlinkController.h"
#include "services/WinnerRequests.h"
#include "session/LoginController.h"

namespace vl {

GetWinnerController::GetWinnerController(AppContext& ctx, QObject* parent)
    : Controller(parent)
    , m_ctx(ctx)
    , m_session(ctx.registry.find<LoginController>())
    , m_blink(ctx.registry.find<ShowTakeAnimation>())
    , m_draw(ctx.clock, [this] { askAgain(); }) {
    connect(&ctx.agent, &AgentSession::ended, this, [this] { m_draw.stop(); });
}

void GetWinnerController::slotEnded() {
    m_beforeSlotEnd = lastWinners.get();
    m_draw.begin();
    getWinnerAmount();
    getLastWinners();
}

void GetWinnerController::answered(const QStringList& winners) {
    if (m_draw.waiting() && winners != m_beforeSlotEnd) m_draw.arrived();
}

QCoro::Task<> GetWinnerController::askAgain() {
    if (m_asking) co_return;
    QPointer self(this);
    m_asking = true;
    try {
        const std::vector<Json> items = co_await fetchLastWinners(m_ctx.server, Game::Zozuv100);
        if (!self) co_return;
        m_asking = false;
        const QStringList winners = numberresults::texts(items);
        const int latest = items.empty() ? 0 : numberresults::winningNumber(items.front());
        // Shown only when they changed: a repeated answer must not blink the strip.
        lastWinners.set(winners);
        latestWinningNumber.set(latest);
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

OrderedJson GetWinnerController::coinDetailsBody(const QString& userName) {
    OrderedJson body;
    body["userName"] = userName.toStdString();
    body["betType"] = 0;
    body["isRecieved"] = false;
    return body;
}

QCoro::Task<> GetWinnerController::getLastWinners() {
    QPointer self(this);
    try {
        latestWinningNumber.set(0);
        lastWinners.set({});
        const std::vector<Json> items = co_await fetchLastWinners(m_ctx.server, Game::Zozuv100);
        if (!self) co_return;
        lastWinners.set(numberresults::texts(items));
        if (!items.empty()) latestWinningNumber.set(numberresults::winningNumber(items.front()));
        answered(lastWinners.get());
    } catch (const std::exception& e) {
        console(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> GetWinnerController::getWinnerAmount() {
    QPointer self(this);
    console(QStringLiteral("Getting winner amount Zazov"));
    if (!m_session) co_return;
    try {
        const LoginModel agent = m_session->currentAgent.get();
        const OrderedJson body = coinDetailsBody(agent.userName);
        const quint64 ticket = m_session->readTicket();
        const std::optional<LoginModel> updated = co_await fetchCoinDetails(m_ctx.server, body, agent.token);
        if (!self || !m_session || !updated) co_return;
        if (!m_session->applyRead(ticket, *updated)) co_return;
        if (updated->derirAmountWon > 0 && m_blink) m_blink->changeShowAnimate();
    } catch (const std::exception& e) {
        if (self) console(QStringLiteral("err is ") + QString::fromUtf8(e.what()));
    }
}

} // namespace vl
