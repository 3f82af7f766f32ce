#include "GetWinnerController.h"

#include "ShowTakeAnimation.h"
#include "app/ControllerRegistry.h"
#include "platform/Console.h"
#include "services/WinnerRequests.h"
#include "session/LoginController.h"

namespace vl {

namespace {
// "07" and 7 are both the winning number 7; anything else is a fault.
int winningNumberOf(const Json& v) {
    if (v.is_number_integer()) return int(v.get<qint64>());
    if (v.is_string()) {
        bool ok = false;
        const int n = QString::fromStdString(v.get<std::string>()).toInt(&ok, 10);
        if (ok) return n;
    }
    throw ReadError("the winning number is neither a number nor a decimal text");
}

QString winnerText(const Json& item) {
    const Json* n = json::find(item, "winningNumber");
    if (!n) throw ReadError("a result has no \"winningNumber\"");
    return json::displayText(*n);
}
} // namespace

GetWinnerController::GetWinnerController(AppContext& ctx, QObject* parent)
    : Controller(parent)
    , m_ctx(ctx)
    , m_session(ctx.registry.find<LoginController>())
    , m_blink(ctx.registry.find<ShowTakeAnimation>()) {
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
        const std::vector<Json> items = co_await fetchLastWinners(m_ctx.server, 0);
        if (!self) co_return;
        QStringList winners;
        for (const Json& item : items)
            winners << winnerText(item);
        lastWinners.set(winners);
        if (!items.empty()) latestWinningNumber.set(winningNumberOf(items.front().at("winningNumber")));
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
