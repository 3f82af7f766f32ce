#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <cmath>

namespace vl {

// Everything on screen is placed as fractions of the window size.
class Fractions {
public:
    explicit Fractions(QSize size)
        : m_w(size.width())
        , m_h(size.height()) {}

    int W() const { return m_w; }
    int H() const { return m_h; }
    int x(double f) const { return int(std::lround(f * m_w)); }
    int y(double f) const { return int(std::lround(f * m_h)); }
    QRect rect(double fx, double fy, double fw, double fh) const { return {x(fx), y(fy), x(fw), y(fh)}; }
    // A box given by its distance from the right edge.
    QRect fromRight(double right, double top, double fw, double fh) const {
        return {m_w - x(right) - x(fw), y(top), x(fw), y(fh)};
    }
    QRect fromRightBottom(double right, double bottom, double fw, double fh) const {
        return {m_w - x(right) - x(fw), m_h - y(bottom) - y(fh), x(fw), y(fh)};
    }
    QRect fromLeftBottom(double left, double bottom, double fw, double fh) const {
        return {x(left), m_h - y(bottom) - y(fh), x(fw), y(fh)};
    }

    // Bold font whose pixel size is a fraction of the width (at least 1 px).
    QFont boldFont(double fractionOfWidth, int weight = QFont::Bold) const {
        return pixelFont(std::max(1, x(fractionOfWidth)), weight);
    }
    static QFont pixelFont(int px, int weight = QFont::Bold) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(std::max(1, px));
        f.setWeight(QFont::Weight(weight));
        return f;
    }

private:
    int m_w;
    int m_h;
};

} // namespace vl
