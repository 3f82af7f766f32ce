#include "DigitalClock.h"

#include "Fractions.h"
#include "platform/Clock.h"

#include <QFontMetrics>
#include <QLocale>

namespace vl {

DigitalClock::DigitalClock(AppContext& ctx, double windowWidth, QWidget* parent)
    : QLabel(parent)
    , m_clock(ctx.clock)
    , m_ticker(ctx.clock.createTicker(this)) {
    setObjectName(QStringLiteral("digitalClock"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextFormat(Qt::PlainText);
    setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    setFont(Fractions::pixelFont(int(std::lround(0.011 * windowWidth))));
    // Sized for the widest time up front, so the row never shifts.
    setMinimumWidth(QFontMetrics(font()).horizontalAdvance(QStringLiteral("00:00:00 PM")) + 2);
    connect(m_ticker, &Ticker::timeout, this, &DigitalClock::tick);
    m_ticker->start(1000);
}

DigitalClock::~DigitalClock() {
    emit silenced();
}

void DigitalClock::hideEvent(QHideEvent*) {
    m_ticker->stop();
    emit silenced();
}

void DigitalClock::showEvent(QShowEvent*) {
    if (!m_ticker->isActive()) m_ticker->start(1000);
}

QString DigitalClock::timeText(const QDateTime& t) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(t, QStringLiteral("hh:mm:ss AP"));
}

void DigitalClock::tick() {
    const QDateTime now = m_clock.now();
    setText(timeText(now));
    emit ticked(now);
}

} // namespace vl
