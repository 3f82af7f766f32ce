#include "TransferListView.h"

#include "ui/Fractions.h"

namespace vl {

TransferListView::TransferListView(TransferListController* controller, const char* counterpartKey,
                                   QWidget* parent)
    : PaintedTable(parent)
    , m_controller(controller)
    , m_counterpartKey(counterpartKey) {
    viewport()->setCursor(Qt::PointingHandCursor);
    setColumns({{QString(), Qt::AlignLeft}, {QString(), Qt::AlignCenter}, {QString(), Qt::AlignRight}},
               false);

    connect(&m_controller->transferList, &ObservableBase::changed, this, &TransferListView::rebuildRows);
    connect(&m_controller->selectedIds, &ObservableBase::changed, this, &TransferListView::rebuildSelection);
    connect(this, &PaintedTable::rowPressed, this,
            [this](int row) { m_controller->addToSelectedRecievable(m_ids.at(row)); });
    rebuildRows();
}

void TransferListView::setWindowWidth(int windowWidth) {
    setTextFont(Fractions::pixelFont(std::max(1, int(std::lround(0.009 * windowWidth))), 600));
}

void TransferListView::rebuildRows() {
    const std::vector<Json>& records = m_controller->transferList.get();
    std::vector<QStringList> rows;
    rows.reserve(records.size());
    m_ids.clear();
    for (const Json& record : records) {
        m_ids << TransferListController::idText(record);
        rows.push_back({TransferListController::valueText(record, m_counterpartKey),
                        TransferListController::valueText(record, "amount"),
                        TransferListController::valueText(record, "type")});
    }
    setRows(std::move(rows));
    rebuildSelection();
}

void TransferListView::rebuildSelection() {
    const QStringList& ids = m_controller->selectedIds.get();
    const QSet<QString> selected(ids.begin(), ids.end());
    QSet<int> rows;
    for (int i = 0; i < m_ids.size(); ++i)
        if (selected.contains(m_ids[i])) rows.insert(i);
    setSelectedRows(rows);
}

} // namespace vl
