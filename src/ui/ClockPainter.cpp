#include "ClockPainter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace vl {

ClockPainter::ClockPainter(QTime time, double aspect, double h, double w)
    : m_time(time)
    , m_aspect(aspect)
    , m_h(h)
    , m_w(w) {
}

QPointF ClockPainter::handEnd(QPointF centre, double degrees, double length) {
    const double rad = degrees * std::numbers::pi / 180.0;
    return {centre.x() + length * std::sin(rad), centre.y() - length * std::cos(rad)};
}

ClockPainter::Hands ClockPainter::hands() const {
    const QPointF c(0.15 * m_w, 0.15 * m_h);
    const double r = std::min(0.15 * m_w, 0.15 * m_h);
    const double hourAngle = m_time.hour() * 30.0 + m_time.minute() * 0.5;
    const double minuteAngle = m_time.minute() * 6.0;
    const double secondAngle = m_time.second() * 6.0;
    Hands h;
    h.centre = c;
    h.hubRadius = 5 * m_aspect;
    h.hour = QLineF(c, handEnd(c, hourAngle, 0.35 * r));
    h.minute = QLineF(c, handEnd(c, minuteAngle, 0.45 * r));
    h.second = QLineF(c, handEnd(c, secondAngle, 0.48 * r));
    return h;
}

void ClockPainter::paint(QPainter& p) const {
    const Hands h = hands();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(h.centre, h.hubRadius, h.hubRadius);
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(h.hour);
    p.drawLine(h.minute);
    p.drawLine(h.second);
    p.restore();
}

} // namespace vl
