#include "FitText.h"

#include <QFontMetrics>
#include <QPainter>
#include <climits>
#include <cmath>

namespace vl::fittext {

namespace {
constexpr int floorPx = 9;

int pixelSizeOf(const QFont& font) {
    if (font.pixelSize() > 0) return font.pixelSize();
    return std::max(1, int(std::lround(font.pointSizeF() * 96.0 / 72.0)));
}
} // namespace

bool fits(const QString& text, const QFont& font, QSize box, int maxLines) {
    if (box.width() <= 0 || box.height() <= 0) return text.isEmpty();
    const QFontMetrics m(font);
    const QRect need = m.boundingRect(QRect(0, 0, box.width(), INT_MAX / 2), wrapFlags, text);
    const int lines = m.lineSpacing() > 0 ? (need.height() + m.lineSpacing() / 2) / m.lineSpacing() : 1;
    return need.width() <= box.width() && need.height() <= box.height() && lines <= maxLines;
}

QFont fitted(const QString& text, QFont font, QSize box, int maxLines) {
    for (int px = pixelSizeOf(font); px >= floorPx; --px) {
        font.setPixelSize(px);
        if (fits(text, font, box, maxLines)) return font;
    }
    font.setPixelSize(floorPx);
    return font;
}

void draw(QPainter& p, const QRect& box, Qt::Alignment align, const QString& text, const QFont& font,
          int maxLines) {
    p.setFont(fitted(text, font, box.size(), maxLines));
    p.drawText(box, int(align) | wrapFlags, text);
}

} // namespace vl::fittext
