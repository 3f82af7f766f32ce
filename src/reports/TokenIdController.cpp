#include "TokenIdController.h"

#include "platform/Console.h"

#include <QPointer>

namespace vl {

namespace {
const QString tokenPath = QStringLiteral("/getTokenDetails");
const QString winnerPath = QStringLiteral("/getWinner");
} // namespace

TokenIdController::TokenIdController(AppContext& ctx, int betType, QObject* parent)
    : ReportCalls(ctx, parent)
    , m_betType(betType) {
}

QCoro::Task<> TokenIdController::getTokenDetails() {
    if (tokenText.get().isEmpty()) co_return;
    QPointer self(this);
    const quint64 request = beginRequest();
    // A new lookup never shows the draw, winner or total of the ticket
    // before it: each is filled again from this ticket's answers.
    tokenBets.set({});
    clearStakes();
    drawBetId.set(QString());
    winner.set(Json::object());
    clearWin();
    totalWinning.set(0);
    looking.set(true);
    try {
        OrderedJson body;
        body["token"] = tokenText.get().toStdString();
        body["betType"] = m_betType;
        const CallHeaders headers = authorized();
        const HttpResult r = co_await m_ctx.server.post(tokenPath, body, headers);
        if (!self || !isLatest(request)) co_return;
        if (!r.ok()) {
            console(QStringLiteral("Token lookup refused with status %1").arg(r.status));
            looking.set(false);
            co_return;
        }
        const Json answer = r.json();
        const Json* result = json::find(answer, "result");
        if (!result || result->is_null() || (result->is_array() && result->empty())) {
            looking.set(false);
            co_return;
        }
        if (!result->is_array()) throw ReadError("\"result\" is not a list");
        const Json& first = result->front();
        const Json* betId = first.is_object() ? json::find(first, "betId") : nullptr;
        if (!first.is_object()) throw ReadError("a bet record is not an object");
        if (betId && !betId->is_null() && !betId->is_string()) throw ReadError("\"betId\" is not text");
        drawBetId.set(betId && betId->is_string() ? QString::fromStdString(betId->get<std::string>())
                                                  : QString());

        if (!co_await getWinner(request)) co_return;
        readWinner();

        qint64 total = 0;
        std::vector<Json> bets;
        bets.reserve(result->size());
        for (const Json& record : *result) {
            bets.push_back(record);
            const Json* chosen = record.is_object() ? json::find(record, "numbersChosen") : nullptr;
            if (!chosen) continue;
            if (!chosen->is_array()) throw ReadError("\"numbersChosen\" is not a list");
            for (const Json& entry : *chosen)
                total += addEntry(entry);
        }
        tokenBets.set(std::move(bets));
        totalWinning.set(total);
        publishStakes();
    } catch (const std::exception& e) {
        if (!self) co_return;
        console(QString::fromUtf8(e.what()));
        if (!isLatest(request)) co_return;
        // What was summed before the failure is shown, nothing of another ticket.
        publishStakes();
    }
    looking.set(false);
}

QCoro::Task<bool> TokenIdController::getWinner(quint64 request) {
    QPointer self(this);
    try {
        OrderedJson body;
        body["betId"] = drawBetId.get().toStdString();
        body["betType"] = m_betType;
        const CallHeaders headers{true, std::nullopt};
        const HttpResult r = co_await m_ctx.server.post(winnerPath, body, headers);
        if (!self || !isLatest(request)) co_return false;
        if (!r.ok()) co_return true;
        const Json answer = r.json();
        const Json* result = json::find(answer, "result");
        if (!result || result->is_null()) {
            winner.set(Json::object());
        } else {
            if (!result->is_object()) throw ReadError("winner \"result\" is not an object");
            winner.set(*result);
            if (announcesWinner()) console(QStringLiteral("Winner is : "));
        }
    } catch (const std::exception& e) {
        if (!self) co_return false;
        console(QString::fromUtf8(e.what()));
        if (!isLatest(request)) co_return false;
    }
    co_return true;
}

} // namespace vl
