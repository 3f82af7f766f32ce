#include "AgentTokenReport.h"

#include "ReportPrint.h"
#include "ReportScreens.h"
#include "core/Navigation.h"
#include "platform/PrintService.h"
#include "printing/CsvExport.h"
#include "printing/PrintPdf.h"
#include "ui/Bindings.h"
#include "ui/Fractions.h"
#include "ui/PaintedTable.h"
#include "ui/ScreenNavigation.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vl {

AgentTokenReport::AgentTokenReport(AppContext& ctx, ScreenNavigation& nav, QSize window,
                                   AgentTokenReportController* controller, Variant variant, QWidget* parent)
    : ReportPanel(window, 0.8, 0.65, Look{Qt::white, Qt::white, variant.border, 6}, parent)
    , m_ctx(ctx)
    , m_nav(nav)
    , m_controller(controller)
    , m_variant(std::move(variant)) {
    const Fractions f(window);
    const QFont small = f.boldFont(0.008, QFont::Normal);
    const QFont font = f.boldFont(0.0095, QFont::DemiBold);
    QWidget* page = content();
    auto* column = new QVBoxLayout(page);
    column->setSpacing(f.y(0.015));
    column->addWidget(reportui::text(m_variant.caption, small, QColor(0x40, 0x40, 0x40), page));

    auto* filters = new QHBoxLayout;
    filters->setSpacing(f.x(0.008));
    filters->addWidget(reportui::text(QStringLiteral("Select Agent : "), font, Qt::black, page));
    m_agents = new QComboBox(page);
    m_agents->setObjectName(QStringLiteral("agentSelector"));
    m_agents->setFont(font);
    m_agents->setMinimumSize(f.x(0.1), f.y(0.03));
    m_agents->setStyleSheet(
        QStringLiteral("QComboBox { background: white; color: black; border: 1px solid #5a4a3a;"
                       " border-radius: 3px; padding: 0 6px; }"));
    filters->addWidget(m_agents);
    const QSize dateBox(f.x(0.085), f.y(m_variant.dateBoxHeight));
    auto behaviour = [this](bool from) {
        return DateBox::Behaviour{
            &AgentTokenReportController::convertDate,
            [this] { return m_controller->today(); },
            [this, from](QDate d) { from ? m_controller->changeFromDate(d) : m_controller->changeToDate(d); },
            {}};
    };
    m_from = new DateBox(QStringLiteral("From : "), m_controller->fromDateText, behaviour(true), font,
                         dateBox, page);
    m_from->setObjectName(QStringLiteral("fromDate"));
    m_to =
        new DateBox(QStringLiteral("To : "), m_controller->toDateText, behaviour(false), font, dateBox, page);
    m_to->setObjectName(QStringLiteral("toDate"));
    for (DateBox* d : {m_from, m_to})
        for (QLabel* l : d->findChildren<QLabel*>(QStringLiteral("dateLabel")))
            l->setStyleSheet(QStringLiteral("color: black;"));
    filters->addWidget(m_from);
    filters->addWidget(m_to);
    QPushButton* search = reportui::redButton(QStringLiteral("Search"), font, page);
    connect(search, &QPushButton::clicked, this, [this] { m_controller->fetchAgentReports(); });
    setMainButton(search);
    filters->addWidget(search);
    filters->addStretch();
    column->addLayout(filters);

    m_table = new PaintedTable(page);
    m_table->setObjectName(QStringLiteral("reportTable"));
    m_table->setTextFont(font);
    m_table->setColumns({{QStringLiteral("Token Id")}, {QStringLiteral("Sum")}, {QStringLiteral("View.")}},
                        true);
    m_table->setFixedHeight(f.y(0.6));
    m_table->setStyleSheet(m_table->styleSheet() +
                           QStringLiteral("QAbstractScrollArea { border: 1px solid #5a4a3a; }"));
    column->addWidget(m_table);

    column->addLayout(reportui::redButtonRow({{"VIEW", [this] { viewSelected(); }},
                                              {"PRINT", [this] { print(); }},
                                              {"EXPORT", [this] { exportTable(); }},
                                              {"CLOSE", [this] { m_ctx.navigation.back(); }}},
                                             font, f.x(0.015), m_variant.wideButtons ? f.x(0.1) : 0, page));
    column->addStretch();

    connect(m_agents, &QComboBox::activated, this,
            [this](int i) { m_controller->changeAgent(m_agents->itemText(i)); });
    connect(m_table, &PaintedTable::rowPressed, this, [this](int row) { m_table->setSelectedRows({row}); });
    watch(
        this, [this] { showAgents(); }, m_controller->agentIds, m_controller->selectedAgent);
    watch(
        this, [this] { showRows(); }, m_controller->reportRows);
    showAgents();
    showRows();
    // The agents are fetched again at every opening.
    m_controller->getAllAgents();
}

void AgentTokenReport::showAgents() {
    const QSignalBlocker quiet(m_agents);
    m_agents->clear();
    m_agents->addItems(m_controller->agentIds.get());
    m_agents->setCurrentIndex(int(m_controller->agentIds.get().indexOf(m_controller->selectedAgent.get())));
}

void AgentTokenReport::showRows() {
    std::vector<QStringList> rows;
    rows.reserve(m_controller->reportRows.get().size());
    for (const TokenReportRow& r : m_controller->reportRows.get())
        rows.push_back({r.tokenId, r.sum, r.view});
    m_table->setSelectedRows({});
    m_table->setRows(std::move(rows));
}

void AgentTokenReport::viewSelected() {
    const QSet<int> selected = m_table->selectedRows();
    if (selected.isEmpty()) return;
    const QString token = m_controller->reportRows.get().at(size_t(*selected.begin())).tokenId;
    reportscreens::openTokenLookup(m_ctx, m_nav, window(), m_variant.game, token);
}

void AgentTokenReport::print() {
    QString heading = m_variant.caption;
    heading.remove(u'|');
    printPdf(m_ctx,
             reportprint::tokenReportPage(heading.trimmed(), m_controller->selectedAgent.get(),
                                          m_controller->fromDateText.get(), m_controller->toDateText.get(),
                                          m_controller->reportRows.get(), window(), m_ctx.printer.paper()));
}

void AgentTokenReport::exportTable() {
    std::vector<QStringList> rows;
    for (const TokenReportRow& r : m_controller->reportRows.get())
        rows.push_back({r.tokenId, r.sum, r.view});
    const QString game =
        m_variant.game == Game::DuzirOviri ? QStringLiteral("duzir-oviri") : QStringLiteral("zozuv-100");
    exportCsv(
        m_ctx,
        csvFileName({QStringLiteral("token-report"), game, m_controller->selectedAgent.get(),
                     m_controller->fromDateText.get(), QStringLiteral("to"), m_controller->toDateText.get()}),
        csvDocument(m_table->headings(), rows));
}

} // namespace vl
