#include "AgentTokenReportController.h"

#include "ReportDates.h"
#include "platform/Clock.h"
#include "platform/Console.h"

#include <QPointer>

namespace vl {

namespace {
const QString agentsPath = QStringLiteral("/getAllAgents");
const QString reportPath = QStringLiteral("/getAgentTokenDetails");
constexpr qint64 fifteenDays = 1'296'000; // seconds
} // namespace

AgentTokenReportController::AgentTokenReportController(AppContext& ctx, Variant variant, QObject* parent)
    : ReportCalls(ctx, parent)
    , agentIds(variant.initialAgents)
    , m_variant(std::move(variant)) {
}

QDate AgentTokenReportController::today() const {
    return m_ctx.clock.now().date();
}

void AgentTokenReportController::onInit() {
    if (m_variant.selectsOnInit) selectedAgent.set(agentIds.get().value(0));
    const QDateTime now = m_ctx.clock.now();
    fromDateText.set(reportdates::tokenReportDay(now.addSecs(-fifteenDays).date()));
    toDateText.set(reportdates::tokenReportDay(now.date()));
}

void AgentTokenReportController::forgetAgent() {
    ++m_agentsRequest;
    reportRows.set({});
    tokenRecords.set({});
    agentIds.set(m_variant.initialAgents);
    selectedAgent.set(QString());
    onInit();
}

void AgentTokenReportController::changeFromDate(QDate date) {
    fromDateText.set(reportdates::tokenReportDay(date));
}

void AgentTokenReportController::changeToDate(QDate date) {
    toDateText.set(reportdates::tokenReportDay(date));
}

std::optional<QDate> AgentTokenReportController::convertDate(const QString& text) {
    return reportdates::parseTokenReportDay(text);
}

QCoro::Task<> AgentTokenReportController::getAllAgents() {
    QPointer self(this);
    const quint64 request = ++m_agentsRequest;
    agentIds.set({});
    try {
        const CallHeaders headers = authorized(false);
        const HttpResult r = co_await m_ctx.server.get(agentsPath, headers);
        if (!self || request != m_agentsRequest) co_return;
        QStringList ids;
        if (r.ok()) {
            ids = reports::readAgentIds(r.json());
        } else {
            console(QStringLiteral("Agent list refused with status %1").arg(r.status));
        }
        agentIds.set(ids);
        selectedAgent.set(ids.value(0));
    } catch (const std::exception& e) {
        if (self) console(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> AgentTokenReportController::fetchAgentReports() {
    if (selectedAgent.get().isEmpty()) co_return;
    QPointer self(this);
    const quint64 request = beginRequest();
    tokenRecords.set({});
    reportRows.set({});
    try {
        OrderedJson body;
        body["agentId"] = selectedAgent.get().toStdString();
        body["fromDate"] = fromDateText.get().toStdString();
        body["toDate"] = toDateText.get().toStdString();
        body["betType"] = wireNumber(m_variant.game);
        const CallHeaders headers = authorized(m_variant.acceptHeader);
        const HttpResult r = co_await m_ctx.server.post(reportPath, body, headers);
        if (!self || !isLatest(request)) co_return;
        if (!r.ok()) {
            console(QStringLiteral("Token report refused with status %1").arg(r.status));
            co_return;
        }
        const Json answer = r.json();
        const Json* result = reports::resultList(answer);
        if (!result) co_return;
        std::vector<TokenReportRow> rows = reports::tokenReportRows(*result);
        tokenRecords.set(std::vector<Json>(result->begin(), result->end()));
        reportRows.set(std::move(rows));
    } catch (const std::exception& e) {
        if (self) console(QString::fromUtf8(e.what()));
    }
}

} // namespace vl
