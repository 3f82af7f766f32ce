#pragma once

#include "services/NumberEntry.h"
#include "services/PdfPage.h"

#include <QDateTime>
#include <QSize>

namespace vl {

class Clock;

// The printed ticket of a number bet: date, time, ID, one cell per entry in
// the order given, and the count of entries, in one frame shaped like the
// window.
class NumberTicket {
public:
    // Reads the clock once for the date and once for the time.
    static pdf::Element layout(const NumberSlip& entries, const QString& ticketId, const Clock& clock,
                               QSize window);
    static pdf::Element layout(const NumberSlip& entries, const QString& ticketId, const QDateTime& date,
                               const QDateTime& time, QSize window);

    // "hh:mm:ss" on a twelve-hour dial without a day half: 14:15:09 is 02:15:09.
    static QString timeText(const QDateTime& local);
};

} // namespace vl
