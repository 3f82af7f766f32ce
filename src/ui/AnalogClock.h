#pragma once

#include "core/AppContext.h"

#include <QTime>
#include <QWidget>

namespace vl {

class Ticker;

// Clock hands over the screen's picture, moved every second. The view's
// origin is the painter's; only the hands' square is repainted.
class AnalogClock : public QWidget {
    Q_OBJECT
public:
    AnalogClock(AppContext& ctx, double aspect, double h, double w, QWidget* parent = nullptr);

    // The time the hands show: the last second's reading, or now when unset.
    QTime shownTime() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void hideEvent(QHideEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    QRect handsArea() const;

    Clock& m_clock;
    double m_aspect;
    double m_h;
    double m_w;
    QTime m_time;
    Ticker* m_ticker;
};

} // namespace vl
