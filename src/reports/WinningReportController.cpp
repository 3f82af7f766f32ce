#include "WinningReportController.h"

#include "ReportDates.h"
#include "platform/Clock.h"
#include "platform/Console.h"

#include <QPointer>

namespace vl {

namespace {
const QString dayPath = QStringLiteral("/betOnParticularDate");
} // namespace

WinningReportController::WinningReportController(AppContext& ctx, Game game, QObject* parent)
    : ReportCalls(ctx, parent)
    , m_game(game) {
}

QDate WinningReportController::today() const {
    return m_ctx.clock.now().date();
}

void WinningReportController::onInit() {
    dateText.set(reportdates::winningReportDay(today()));
}

void WinningReportController::forgetAgent() {
    betRows.set({});
    onInit();
}

void WinningReportController::changeDate(QDate date) {
    dateText.set(reportdates::winningReportDay(date));
}

std::optional<QDate> WinningReportController::convertDate(const QString& text) {
    return reportdates::parseWinningReportDay(text);
}

QCoro::Task<> WinningReportController::fetchBetOnParticularDate() {
    if (dateText.get().isEmpty()) co_return;
    QPointer self(this);
    const quint64 request = beginRequest();
    betRows.set({});
    try {
        OrderedJson body;
        body["createdAt"] = dateText.get().toStdString();
        body["betType"] = wireNumber(m_game);
        const CallHeaders headers = authorized();
        const HttpResult r = co_await m_ctx.server.post(dayPath, body, headers);
        if (!self || !isLatest(request)) co_return;
        if (!r.ok()) {
            console(QStringLiteral("Winning report refused with status %1").arg(r.status));
            co_return;
        }
        const Json answer = r.json();
        const Json* result = reports::resultList(answer);
        if (!result) co_return;
        betRows.set(reports::winningRows(*result, m_game));
    } catch (const std::exception& e) {
        if (self) console(QString::fromUtf8(e.what()));
    }
}

} // namespace vl
