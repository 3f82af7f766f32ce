#pragma once

#include "ReportCalls.h"
#include "ReportReaders.h"
#include "platform/Json.h"
#include "platform/Observable.h"

#include <QCoroTask>
#include <QDate>
#include <optional>
#include <vector>

namespace vl {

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

    Game game() const { return m_game; }

protected:
    WinningReportController(AppContext& ctx, Game game, QObject* parent);
    void forgetAgent() override;

private:
    const Game m_game;
};

class DerirWinningController : public WinningReportController {
    Q_OBJECT
public:
    explicit DerirWinningController(AppContext& ctx, QObject* parent = nullptr)
        : WinningReportController(ctx, Game::Zozuv100, parent) {}
};

class PattaWinningController : public WinningReportController {
    Q_OBJECT
public:
    explicit PattaWinningController(AppContext& ctx, QObject* parent = nullptr)
        : WinningReportController(ctx, Game::DuzirOviri, parent) {}
};

} // namespace vl
