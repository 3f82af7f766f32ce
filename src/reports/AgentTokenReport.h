#pragma once

#include "AgentTokenReportController.h"
#include "ReportWidgets.h"
#include "core/AppContext.h"

class QComboBox;

namespace vl {

class DateBox;
class ScreenNavigation;
class PaintedTable;

// The tickets of one agent over a range of days: agent selector, the two
// date boxes, "Search", the table, and "VIEW", "PRINT", "CLOSE".
class AgentTokenReport : public ReportPanel {
    Q_OBJECT
public:
    AgentTokenReportController* controller() const { return m_controller; }
    PaintedTable* table() const { return m_table; }
    QComboBox* agentSelector() const { return m_agents; }
    DateBox* fromBox() const { return m_from; }
    DateBox* toBox() const { return m_to; }

protected:
    struct Variant {
        QString caption;
        QColor border;
        double dateBoxHeight;
        bool wideButtons; // 0.1 of the window wide, else sized to the label
        Game game;        // which token lookup "VIEW" opens
    };
    AgentTokenReport(AppContext& ctx, ScreenNavigation& nav, QSize window,
                     AgentTokenReportController* controller, Variant variant, QWidget* parent);

private:
    void showAgents();
    void showRows();
    void viewSelected();
    void print();
    // The table as CSV, to a file the agent chooses.
    void exportTable();

    AppContext& m_ctx;
    ScreenNavigation& m_nav;
    AgentTokenReportController* m_controller;
    Variant m_variant;
    QComboBox* m_agents;
    DateBox* m_from;
    DateBox* m_to;
    PaintedTable* m_table;
};

} // namespace vl
