#include "ImageButton.h"

#include "Pictures.h"

#include <QPainter>

namespace vl {

ImageButton::ImageButton(QString assetPath, QWidget* parent)
    : QAbstractButton(parent)
    , m_assetPath(std::move(assetPath)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(m_assetPath);
}

void ImageButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, pictures::scaled(m_assetPath, size()));
    if (isDown()) p.fillRect(rect(), QColor(0, 0, 0, 60));
}

} // namespace vl
