#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <algorithm>
#include <optional>
#include <vector>

namespace vl {

// The painted number board of Zozuv 100 and the chips beside it, in
// fractions of the window: which cell a tap stakes, where each cell's marker
// and each chip stand.
class NumberBoard {
public:
    struct Cell {
        QString key;
        double x; // top-left corner
        double y;
    };
    struct Chip {
        QString value;
        QString image;
        double right; // the circle's distance from the window's right edge
        double bottom;
    };

    // A tap box is wider and taller than the spacing, so neighbours overlap.
    static constexpr double hitSize = 0.086;

    // The stake keys in rows of ten (services/NumberCells.h).
    static const std::vector<Cell>& cells();
    // The cell staked by a tap at the window fractions: of every box that
    // strictly holds the point, the last in table order.
    static std::optional<Cell> hitTest(double fx, double fy);
    static std::optional<Cell> cell(const QString& key);

    static const std::vector<Chip>& chips();
    // The length unit that keeps chips and texts round: 0.002 x min(W, H).
    static double unit(QSizeF window) { return 0.002 * std::min(window.width(), window.height()); }
    static double chipRadius(QSizeF window) { return 26 * unit(window); }
    static QRectF chipRect(const Chip& chip, QSizeF window);
    // The chip under a press in pixels, if any.
    static std::optional<Chip> chipAt(QPointF pos, QSizeF window);

    // Where the stake marker of a cell stands: its oval and the origin its
    // points are set in from.
    struct Marker {
        QPointF origin;
        QRectF oval;
    };
    static Marker marker(const Cell& cell, QSizeF window);
    // How far the points stand in from the marker's origin, by their digits.
    static double markerTextInset(int digits) {
        return digits <= 1 ? 12 : digits == 2 ? 8 : digits == 3 ? 5 : 3;
    }
    static double markerTextSize(int digits) { return digits < 5 ? 13 : 12; }
};

} // namespace vl
