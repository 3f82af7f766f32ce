#include "ShiftReport.h"

#include "ReportPrint.h"
#include "core/AgentSession.h"
#include "core/Navigation.h"
#include "platform/PrintService.h"
#include "printing/CsvExport.h"
#include "printing/PrintPdf.h"
#include "ui/Fractions.h"
#include "ui/PaintedTable.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vl {

ShiftReport::ShiftReport(AppContext& ctx, QSize window, QWidget* parent)
    : ReportPanel(window, 0.8, 0.65, Look{Qt::white, Qt::white, QColor(0x8b, 0x1a, 0x1a), 6}, parent)
    , m_ctx(ctx)
    , m_figures(ShiftFigures::read(ctx, ctx.agent.currentAgent.get().userName)) {
    setObjectName(QStringLiteral("ShiftReport"));
    const Fractions f(window);
    const QFont small = f.boldFont(0.008, QFont::Normal);
    const QFont font = f.boldFont(0.0095, QFont::DemiBold);
    QWidget* page = content();
    auto* column = new QVBoxLayout(page);
    column->setSpacing(f.y(0.012));
    column->addWidget(reportui::text(caption(), font, QColor(0x40, 0x40, 0x40), page));
    for (const auto& [label, value] : info())
        column->addWidget(reportui::text(label + QStringLiteral(" : ") + value, font, Qt::black, page));
    for (const QString& note : m_figures.notes) {
        QLabel* said = reportui::text(note, small, QColor(0x8b, 0x1a, 0x1a), page);
        said->setObjectName(QStringLiteral("shiftNote"));
        column->addWidget(said);
    }

    m_table = new PaintedTable(page);
    m_table->setObjectName(QStringLiteral("shiftTable"));
    m_table->setTextFont(font);
    std::vector<PaintedTable::Column> columns;
    for (const QString& h : ShiftFigures::headings())
        columns.push_back({h});
    m_table->setColumns(std::move(columns), true);
    m_table->setFixedHeight(f.y(0.55));
    m_table->setStyleSheet(m_table->styleSheet() +
                           QStringLiteral("QAbstractScrollArea { border: 1px solid #5a4a3a; }"));
    m_table->setRows(m_figures.rows());
    column->addWidget(m_table);

    column->addLayout(reportui::redButtonRow({{"PRINT", [this] { print(); }},
                                              {"EXPORT", [this] { exportTable(); }},
                                              {"CLOSE", [this] { m_ctx.navigation.back(); }}},
                                             font, f.x(0.015), f.x(0.1), page));
    column->addStretch();
}

std::vector<std::pair<QString, QString>> ShiftReport::info() const {
    const QString since = m_figures.since.isValid()
                              ? m_figures.since.toString(QStringLiteral("dd-MMM-yyyy HH:mm:ss"))
                              : QStringLiteral("—");
    std::vector<std::pair<QString, QString>> out{{QStringLiteral("Agent"), m_figures.agent},
                                                 {QStringLiteral("Since"), since}};
    if (m_ctx.journal) {
        try {
            out.emplace_back(QStringLiteral("Terminal"), m_ctx.journal->terminalId());
        } catch (const JournalError&) {
        }
    }
    return out;
}

void ShiftReport::print() {
    printPdf(m_ctx, reportprint::tablePage(QStringLiteral("Shift report"), info(), ShiftFigures::headings(),
                                           m_figures.rows(), window(), m_ctx.printer.paper()));
}

void ShiftReport::exportTable() {
    const QString since =
        m_figures.since.isValid() ? m_figures.since.toString(QStringLiteral("dd-MMM-yyyy_HH-mm")) : QString();
    exportCsv(m_ctx, csvFileName({QStringLiteral("shift-report"), m_figures.agent, since}),
              csvDocument(ShiftFigures::headings(), m_figures.rows()));
}

} // namespace vl
