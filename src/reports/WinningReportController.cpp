#include "WinningReportController.h"

#include "ReportDates.h"
#include "platform/Clock.h"
#include "platform/Console.h"

#include <QPointer>

namespace vl {

namespace {

const QString dayPath = QStringLiteral("/betOnParticularDate");

QString valueOf(const Json& obj, const char* key) {
    const Json* v = json::find(obj, key);
    if (!v) throw ReadError(std::string("\"") + key + "\" is missing");
    return json::displayText(*v);
}

} // namespace

WinningReportController::WinningReportController(AppContext& ctx, int betType, QObject* parent)
    : ReportCalls(ctx, parent)
    , m_betType(betType) {
}

QDate WinningReportController::today() const {
    return m_ctx.clock.now().date();
}

void WinningReportController::onInit() {
    dateText.set(reportdates::winningReportDay(today()));
}

void WinningReportController::changeDate(QDate date) {
    dateText.set(reportdates::winningReportDay(date));
}

std::optional<QDate> WinningReportController::convertDate(const QString& text) {
    return reportdates::parseWinningReportDay(text);
}

std::vector<WinningRow> WinningReportController::rowsOf(const Json& records, int betType) {
    std::vector<WinningRow> rows;
    for (const Json& record : records) {
        const Json* chosen = json::find(record, "numbersChosen");
        if (!chosen) continue;
        if (!chosen->is_array()) throw ReadError("\"numbersChosen\" is not a list");
        const Json* settled = json::find(record, "settled");
        const bool drawn = !settled || !settled->is_boolean() || settled->get<bool>();
        const Json* agentKey = json::find(record, "agentId");
        const QString agent = agentKey ? json::displayText(*agentKey) : QString();
        const QString token = valueOf(record, "token");
        for (const Json& entry : *chosen) {
            WinningRow row{agent, token, {}, {}, valueOf(entry, "points"), {}, WinningRow::Outcome::Pending};
            if (betType == 0) {
                row.number = valueOf(entry, "number");
            } else {
                row.number = valueOf(entry, "cardNumber");
                row.family = valueOf(entry, "family");
            }
            const Json* won = json::find(entry, "winningAmount");
            if (drawn && won && won->is_number()) {
                row.winningAmount = json::displayText(*won);
                row.outcome = won->get<double>() > 0 ? WinningRow::Outcome::Won : WinningRow::Outcome::Lost;
            }
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

QCoro::Task<> WinningReportController::fetchBetOnParticularDate() {
    if (dateText.get().isEmpty()) co_return;
    QPointer self(this);
    const quint64 request = beginRequest();
    betRows.set({});
    try {
        OrderedJson body;
        body["createdAt"] = dateText.get().toStdString();
        body["betType"] = m_betType;
        const CallHeaders headers = authorized();
        const HttpResult r = co_await m_ctx.server.post(dayPath, body, headers);
        if (!self || !isLatest(request)) co_return;
        if (!r.ok()) {
            console(QStringLiteral("Winning report refused with status %1").arg(r.status));
            co_return;
        }
        const Json answer = r.json();
        const Json* result = json::find(answer, "result");
        if (!result || !result->is_array()) co_return;
        betRows.set(rowsOf(*result, m_betType));
    } catch (const std::exception& e) {
        if (self) console(QString::fromUtf8(e.what()));
    }
}

} // namespace vl
