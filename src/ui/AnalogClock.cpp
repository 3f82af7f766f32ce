#include "AnalogClock.h"

#include "ClockPainter.h"
#include "platform/Clock.h"

#include <QPainter>
#include <cmath>

namespace vl {

AnalogClock::AnalogClock(AppContext& ctx, double aspect, double h, double w, QWidget* parent)
    : QWidget(parent)
    , m_clock(ctx.clock)
    , m_aspect(aspect)
    , m_h(h)
    , m_w(w)
    , m_ticker(ctx.clock.createTicker(this)) {
    setObjectName(QStringLiteral("analogClock"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(int(std::ceil(0.3 * w)), int(std::ceil(0.3 * h)));
    connect(m_ticker, &Ticker::timeout, this, [this] {
        m_time = m_clock.now().time();
        update(handsArea());
    });
    m_ticker->start(1000);
}

QTime AnalogClock::shownTime() const {
    return m_time.isValid() ? m_time : m_clock.now().time();
}

QRect AnalogClock::handsArea() const {
    const double r = std::min(0.15 * m_w, 0.15 * m_h);
    const double reach = std::max(0.48 * r, 5 * m_aspect) + 3;
    const QPointF c(0.15 * m_w, 0.15 * m_h);
    return QRectF(c.x() - reach, c.y() - reach, 2 * reach, 2 * reach).toAlignedRect();
}

void AnalogClock::hideEvent(QHideEvent*) {
    m_ticker->stop();
}

void AnalogClock::showEvent(QShowEvent*) {
    if (!m_ticker->isActive()) m_ticker->start(1000);
}

void AnalogClock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    ClockPainter(shownTime(), m_aspect, m_h, m_w).paint(p);
}

} // namespace vl
