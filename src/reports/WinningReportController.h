#pragma once

#include "ReportCalls.h"
#include "platform/Json.h"
#include "platform/Observable.h"

#include <QCoroTask>
#include <QDate>
#include <optional>
#include <vector>

namespace vl {

// One stake of one bet placed on the chosen day.
struct WinningRow {
    enum class Outcome { Pending, Won, Lost };
    QString agentId;
    QString tokenId;
    QString number; // the number, or the card number
    QString family; // card game only
    QString amount;
    QString winningAmount; // empty while the draw is not settled
    Outcome outcome = Outcome::Pending;
    bool operator==(const WinningRow&) const = default;
};

// Every stake of every bet of one game on one day.
class WinningReportController : public ReportCalls {
    Q_OBJECT
public:
    Observable<QString> dateText;
    Observable<std::vector<WinningRow>> betRows;

    void onInit() override;
    QCoro::Task<> fetchBetOnParticularDate();
    void changeDate(QDate date);
    static std::optional<QDate> convertDate(const QString& text);
    QDate today() const;

    int betType() const { return m_betType; }
    // The rows of a "result" list; throws ReadError on a malformed record.
    static std::vector<WinningRow> rowsOf(const Json& records, int betType);

protected:
    WinningReportController(AppContext& ctx, int betType, QObject* parent);

private:
    const int m_betType;
};

class DerirWinningController : public WinningReportController {
    Q_OBJECT
public:
    explicit DerirWinningController(AppContext& ctx, QObject* parent = nullptr)
        : WinningReportController(ctx, 0, parent) {}
};

class PattaWinningController : public WinningReportController {
    Q_OBJECT
public:
    explicit PattaWinningController(AppContext& ctx, QObject* parent = nullptr)
        : WinningReportController(ctx, 1, parent) {}
};

} // namespace vl
