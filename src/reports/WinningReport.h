#pragma once

#include "ReportWidgets.h"
#include "WinningReportController.h"
#include "core/AppContext.h"

namespace vl {

class DateBox;
class PaintedTable;

// Every stake of one game on one day: the date box, "Search", "Cancel",
// and the table with the profit or loss dot of each stake.
class WinningReport : public ReportPanel {
    Q_OBJECT
public:
    WinningReportController* controller() const { return m_controller; }
    PaintedTable* table() const { return m_table; }
    DateBox* dateBox() const { return m_date; }

    static QColor outcomeColour(WinningRow::Outcome outcome);
    // The dot's meaning in words, for the exported table.
    static QString outcomeText(WinningRow::Outcome outcome);

protected:
    struct Variant {
        Look look;
        bool logsClicks;   // the date box writes "Clicked"
        bool widthPadding; // buttons' inner margin grows with the window
    };
    WinningReport(AppContext& ctx, QSize window, WinningReportController* controller, Variant variant,
                  QWidget* parent);

private:
    void showRows();
    // The table as CSV, to a file the agent chooses.
    void exportTable();

    AppContext& m_ctx;
    WinningReportController* m_controller;
    DateBox* m_date;
    PaintedTable* m_table;
};

class DerirWinningReport : public WinningReport {
    Q_OBJECT
public:
    DerirWinningReport(AppContext& ctx, QSize window, QWidget* parent = nullptr);
};

class PattaWinningReport : public WinningReport {
    Q_OBJECT
public:
    PattaWinningReport(AppContext& ctx, QSize window, QWidget* parent = nullptr);
};

} // namespace vl
