#include "TransferListView.h"

#include "ui/Fractions.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <charconv>

namespace vl {

namespace {
// Characters of a value as a row shows it, without building the text for
// the common kinds.
size_t textLength(const Json& v) {
    char digits[24];
    if (v.is_string()) return v.get_ref<const std::string&>().size();
    if (v.is_number_unsigned()) return size_t(std::to_chars(digits, digits + 24, v.get<quint64>()).ptr - digits);
    if (v.is_number_integer()) return size_t(std::to_chars(digits, digits + 24, v.get<qint64>()).ptr - digits);
    return v.dump().size();
}

constexpr int padX = 5;
constexpr int padY = 4;
constexpr int columnGap = 16;
} // namespace

const QColor TransferListView::selectedColor = QColor(0xad, 0xd8, 0xe6); // light blue

TransferListView::TransferListView(TransferListController* controller, const char* counterpartKey,
                                   QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_controller(controller)
    , m_counterpartKey(counterpartKey) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setCursor(Qt::PointingHandCursor);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral(
        "QAbstractScrollArea { background: white; border-radius: 4px; }"
        "QScrollBar:vertical { width: 8px; background: #f3ead8; margin: 0; }"
        "QScrollBar:horizontal { height: 8px; background: #f3ead8; margin: 0; }"
        "QScrollBar::handle { background: #b98a3a; border-radius: 4px; min-height: 24px; min-width: 24px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"));
    m_font = Fractions::pixelFont(10, 600);

    connect(&m_controller->transferList, &ObservableBase::changed, this, &TransferListView::rebuildRows);
    connect(&m_controller->selectedIds, &ObservableBase::changed, this, &TransferListView::rebuildSelection);
    rebuildRows();
    rebuildSelection();
}

void TransferListView::setWindowWidth(int windowWidth) {
    const QFont font = Fractions::pixelFont(std::max(1, int(std::lround(0.009 * windowWidth))), 600);
    if (font == m_font) return;
    m_font = font;
    measure();
}

std::array<QString, 3> TransferListView::values(int row) const {
    const Json& record = m_controller->transferList.get().at(size_t(row));
    return {TransferListController::valueText(record, m_counterpartKey),
            TransferListController::valueText(record, "amount"), TransferListController::valueText(record, "type")};
}

QString TransferListView::id(int row) const {
    return TransferListController::idText(m_controller->transferList.get().at(size_t(row)));
}

void TransferListView::rebuildRows() {
    // One cheap pass: the length of each value in characters, keeping the
    // few longest per column to measure in pixels.
    constexpr size_t keep = 8;
    const char* keys[3] = {m_counterpartKey, "amount", "type"};
    std::array<size_t, 3> longest{};
    std::array<std::vector<const Json*>, 3> picked;
    for (const Json& record : m_controller->transferList.get()) {
        for (size_t c = 0; c < 3; ++c) {
            const auto it = record.find(keys[c]);
            const bool absent = it == record.end();
            size_t length = 4; // "null"
            if (!absent) length = textLength(*it);
            if (length < longest[c]) continue;
            if (length > longest[c]) {
                longest[c] = length;
                picked[c].clear();
            }
            if (picked[c].size() < keep) picked[c].push_back(absent ? nullptr : &*it);
        }
    }
    for (size_t c = 0; c < 3; ++c) {
        m_longest[c].clear();
        for (const Json* v : picked[c]) m_longest[c].push_back(v ? json::displayText(*v) : QStringLiteral("null"));
    }
    measure();
}

void TransferListView::rebuildSelection() {
    const QStringList& ids = m_controller->selectedIds.get();
    m_selected = QSet<QString>(ids.begin(), ids.end());
    viewport()->update();
}

void TransferListView::measure() {
    const QFontMetrics fm(m_font);
    m_rowHeight = fm.height() + 2 * padY;
    m_widest = {};
    for (size_t c = 0; c < m_longest.size(); ++c)
        for (const QString& v : m_longest[c]) m_widest[c] = std::max(m_widest[c], fm.horizontalAdvance(v));

    const QSize view = viewport()->size();
    verticalScrollBar()->setRange(0, std::max(0, rowCount() * m_rowHeight - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(m_rowHeight);
    horizontalScrollBar()->setRange(0, std::max(0, rowWidth() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(m_rowHeight);
    viewport()->update();
}

int TransferListView::rowWidth() const {
    // Rows span the box; values too wide for it widen every row and the box
    // scrolls sideways rather than letting values overlap.
    return std::max(viewport()->width(), 2 * padX + 2 * columnGap + m_widest[0] + m_widest[1] + m_widest[2]);
}

std::array<QRect, 3> TransferListView::cells(const QRect& row) const {
    // Three equal thirds while every value fits its third; otherwise each
    // column as wide as its widest value, the room left shared out.
    const QRect inner = row.adjusted(padX, padY, -padX, -padY);
    const int room = inner.width() - 2 * columnGap;
    std::array<int, 3> width;
    if (std::max({m_widest[0], m_widest[1], m_widest[2]}) <= room / 3) {
        width = {room / 3, room / 3, room - 2 * (room / 3)};
    } else {
        const int extra = std::max(0, room - m_widest[0] - m_widest[1] - m_widest[2]) / 3;
        width = {m_widest[0] + extra, m_widest[1] + extra, m_widest[2] + extra};
    }
    std::array<QRect, 3> out;
    int x = inner.left();
    for (size_t c = 0; c < out.size(); ++c) {
        out[c] = QRect(x, inner.top(), width[c], inner.height());
        x += width[c] + columnGap;
    }
    return out;
}

void TransferListView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    measure();
}

QStringList TransferListView::rowValues(int row) const {
    const std::array<QString, 3> v = values(row);
    return {v[0], v[1], v[2]};
}

bool TransferListView::isRowSelected(int row) const {
    return m_selected.contains(id(row));
}

QRect TransferListView::rowRect(int row) const {
    return QRect(-horizontalScrollBar()->value(), row * m_rowHeight - verticalScrollBar()->value(),
                 rowWidth(), m_rowHeight);
}

void TransferListView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), Qt::white);
    if (rowCount() == 0) return;
    p.setFont(m_font);
    p.setPen(Qt::black);

    const int top = verticalScrollBar()->value();
    const int first = top / m_rowHeight;
    const int last = std::min(rowCount() - 1, (top + viewport()->height()) / m_rowHeight);
    for (int i = first; i <= last; ++i) {
        const QRect box = rowRect(i);
        if (isRowSelected(i)) p.fillRect(box, selectedColor);
        const std::array<QRect, 3> cell = cells(box);
        const std::array<QString, 3> v = values(i);
        p.drawText(cell[0], Qt::AlignLeft | Qt::AlignVCenter, v[0]);
        p.drawText(cell[1], Qt::AlignCenter, v[1]);
        p.drawText(cell[2], Qt::AlignRight | Qt::AlignVCenter, v[2]);
    }
}

void TransferListView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || rowCount() == 0) return;
    const int row = (int(e->position().y()) + verticalScrollBar()->value()) / m_rowHeight;
    if (row >= 0 && row < rowCount()) m_controller->addToSelectedRecievable(id(row));
}

} // namespace vl
