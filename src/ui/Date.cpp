#include "Date.h"

#include "DigitalClock.h"
#include "Fractions.h"
#include "platform/Clock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <cmath>

namespace vl {

Date::Date(AppContext& ctx, double aspect, double w, double h, QWidget* parent)
    : QWidget(parent)
    , m_clock(new DigitalClock(ctx, w, this)) {
    setObjectName(QStringLiteral("date"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* day = new QLabel(dateText(ctx.clock.now()), this);
    day->setObjectName(QStringLiteral("dateText"));
    day->setTextFormat(Qt::PlainText);
    day->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    day->setFont(Fractions::pixelFont(int(std::lround(0.011 * w))));
    auto* row = new QHBoxLayout(this);
    // The row sits in the upper part of its box, on the date plate.
    row->setContentsMargins(0, int(std::lround(0.012 * h)), 0, 0);
    row->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    row->setSpacing(0);
    row->addWidget(day);
    row->addSpacing(int(std::lround(2 * aspect)));
    row->addWidget(m_clock);
    row->addStretch();
    // The day turns over while the screen is open.
    connect(m_clock, &DigitalClock::ticked, day,
            [day](const QDateTime& now) { day->setText(dateText(now)); });
}

QString Date::dateText(const QDateTime& t) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(t, QStringLiteral("MMMM d"));
}

} // namespace vl
