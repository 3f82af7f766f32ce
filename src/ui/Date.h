#pragma once

#include "core/AppContext.h"

#include <QWidget>

namespace vl {

class DigitalClock;

// The date ("December 4") and the digital clock in one row.
class Date : public QWidget {
    Q_OBJECT
public:
    Date(AppContext& ctx, double aspect, double w, double h, QWidget* parent = nullptr);

    static QString dateText(const QDateTime& t);
    DigitalClock* digitalClock() const { return m_clock; }

private:
    DigitalClock* m_clock;
};

} // namespace vl
