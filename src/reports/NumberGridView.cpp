#include "NumberGridView.h"

#include <QPainter>

namespace vl {

namespace {
constexpr int rows = 6; // five number rows and the A/B row
const QColor labelRed(0xff, 0x45, 0x45);
} // namespace

NumberGridView::NumberGridView(const QFont& labelFont, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("numberGrid"));
    setFont(labelFont);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void NumberGridView::setPoints(const numbercells::Points& points) {
    m_points = points;
    update();
}

int NumberGridView::rowHeight() const {
    const QFontMetrics fm(font());
    return 2 * fm.height() + 10;
}

QSize NumberGridView::sizeHint() const {
    return {numbercells::perRow * 40, rows * rowHeight()};
}

int NumberGridView::heightForWidth(int) const {
    return rows * rowHeight();
}

void NumberGridView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font());
    const QFontMetrics fm(font());
    const qreal cellW = qreal(width()) / numbercells::perRow;
    const int rowH = rowHeight();
    auto paintCell = [&](int row, int column, const QString& label, bool red, const QString& value) {
        const QRectF cell(column * cellW, row * rowH, cellW, rowH);
        p.setPen(red ? labelRed : QColor(Qt::white));
        p.drawText(QRectF(cell.left(), cell.top() + 2, cell.width(), fm.height()), Qt::AlignCenter, label);
        const QRectF box(cell.left() + 3, cell.top() + fm.height() + 4, cell.width() - 6, fm.height() + 2);
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(QColor(0, 0, 0, 60));
        p.drawRoundedRect(box, 3, 3);
        p.setPen(value == QStringLiteral("00") ? QColor(0xd8, 0xd8, 0xd8) : QColor(0xff, 0xe0, 0x60));
        p.drawText(box, Qt::AlignCenter, value);
    };
    for (int k = 1; k <= numbercells::cellCount; ++k)
        paintCell((k - 1) / numbercells::perRow, (k - 1) % numbercells::perRow, numbercells::label(k),
                  numbercells::isRedLabel(k), cellValue(k));
    const QStringList& letters = numbercells::letterCells();
    for (int i = 0; i < letters.size(); ++i)
        paintCell(rows - 1, i, letters[i], numbercells::isRedLetterCell(i), letterValue(i));
}

} // namespace vl
