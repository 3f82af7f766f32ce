#include "SlotId.h"

#include "platform/Clock.h"

#include <QLocale>

namespace vl {

QString generateUniqueId(const Clock& clock, int suffix) {
    const QDateTime now = clock.now();
    const QTime t = now.time();
    const int slot = t.minute() / 5 + 1;
    return QLocale::c().toString(now.date(), QStringLiteral("yyyyMMdd")) +
           QStringLiteral("%1%2").arg(t.hour(), 2, 10, QLatin1Char('0')).arg(slot, 2, 10, QLatin1Char('0')) +
           QString::number(suffix);
}

} // namespace vl
