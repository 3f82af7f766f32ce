#pragma once

#include "ReportCalls.h"
#include "ReportReaders.h"
#include "platform/Json.h"
#include "platform/Observable.h"

#include <QCoroTask>
#include <QDate>
#include <QStringList>
#include <vector>

namespace vl {

// The tickets one agent sold over a range of days, one row per bet record.
// The two games differ in a few details, given by Variant.
class AgentTokenReportController : public ReportCalls {
    Q_OBJECT
public:
    Observable<QStringList> agentIds;
    Observable<QString> selectedAgent;
    Observable<QString> fromDateText;
    Observable<QString> toDateText;
    Observable<std::vector<TokenReportRow>> reportRows;
    Observable<std::vector<Json>> tokenRecords;

    void onInit() override;

    QCoro::Task<> getAllAgents();
    QCoro::Task<> fetchAgentReports();
    void changeAgent(const QString& value) { selectedAgent.set(value); }
    void changeFromDate(QDate date);
    void changeToDate(QDate date);
    static std::optional<QDate> convertDate(const QString& text);

    Game game() const { return m_variant.game; }
    // Today as the terminal's clock has it.
    QDate today() const;

protected:
    struct Variant {
        Game game;
        bool selectsOnInit; // the first listed agent is chosen at the start
        bool acceptHeader;  // "Accept" on the report request
        QStringList initialAgents;
    };
    AgentTokenReportController(AppContext& ctx, Variant variant, QObject* parent);
    void forgetAgent() override;

private:
    Variant m_variant;
    quint64 m_agentsRequest = 0;
};

} // namespace vl
