#pragma once

#include <QLineF>
#include <QPointF>
#include <QTime>

class QPainter;

namespace vl {

// The hands of the analog clock: a white hub and three white lines from the
// centre, each at the angle of its hand, clockwise from twelve o'clock.
class ClockPainter {
public:
    struct Hands {
        QPointF centre;
        double hubRadius = 0;
        QLineF hour;
        QLineF minute;
        QLineF second;
    };

    // aspect is W / H of the window; w and h its width and height.
    ClockPainter(QTime time, double aspect, double h, double w);

    Hands hands() const;
    void paint(QPainter& p) const;

    // The end of a hand of length `length` at `degrees` clockwise from up.
    static QPointF handEnd(QPointF centre, double degrees, double length);

private:
    QTime m_time;
    double m_aspect;
    double m_h;
    double m_w;
};

} // namespace vl
