#include "NumberBoard.h"

#include "services/NumberCells.h"

#include <array>
#include <cmath>

namespace vl {

const std::vector<NumberBoard::Cell>& NumberBoard::cells() {
    static const std::vector<Cell> table = [] {
        const std::array<double, 10> xs{0.0175, 0.076, 0.135, 0.194, 0.252, 0.31, 0.369, 0.427, 0.486, 0.545};
        const std::array<double, 12> ys{0.086, 0.158, 0.23, 0.302, 0.374, 0.446,
                                        0.518, 0.59,  0.66, 0.73,  0.802, 0.874};
        const QStringList& keys = numbercells::stakeKeys();
        std::vector<Cell> t;
        t.reserve(size_t(keys.size()));
        for (qsizetype i = 0; i < keys.size(); ++i)
            t.push_back({keys[i], xs[size_t(i % 10)], ys[size_t(i / 10)]});
        return t;
    }();
    return table;
}

std::optional<NumberBoard::Cell> NumberBoard::hitTest(double fx, double fy) {
    std::optional<Cell> hit;
    for (const Cell& c : cells())
        if (c.x < fx && fx < c.x + hitSize && c.y < fy && fy < c.y + hitSize) hit = c;
    return hit;
}

std::optional<NumberBoard::Cell> NumberBoard::cell(const QString& key) {
    for (const Cell& c : cells())
        if (c.key == key) return c;
    return std::nullopt;
}

const std::vector<NumberBoard::Chip>& NumberBoard::chips() {
    static const std::vector<Chip> table{
        {QStringLiteral("1"), QStringLiteral("assets/img/Coin1Glow.jpg"), 0.225, 0.34},
        {QStringLiteral("5"), QStringLiteral("assets/img/Coin5Glow.jpg"), 0.15, 0.34},
        {QStringLiteral("10"), QStringLiteral("assets/img/Coin10Glow.jpg"), 0.08, 0.34},
        {QStringLiteral("50"), QStringLiteral("assets/img/Coin50Glow.jpg"), 0.01, 0.34},
        {QStringLiteral("100"), QStringLiteral("assets/img/Coin100Glow.jpg"), 0.22, 0.23},
        {QStringLiteral("500"), QStringLiteral("assets/img/Coin500Glow.jpg"), 0.15, 0.23},
        {QStringLiteral("1000"), QStringLiteral("assets/img/Coin1000Glow.jpg"), 0.08, 0.23},
        {QStringLiteral("5000"), QStringLiteral("assets/img/Coin5000Glow.jpg"), 0.01, 0.23},
    };
    return table;
}

QRectF NumberBoard::chipRect(const Chip& chip, QSizeF window) {
    const double d = 2 * chipRadius(window);
    return {window.width() * (1 - chip.right) - d, window.height() * (1 - chip.bottom) - d, d, d};
}

std::optional<NumberBoard::Chip> NumberBoard::chipAt(QPointF pos, QSizeF window) {
    const double r = chipRadius(window);
    for (const Chip& chip : chips()) {
        const QPointF d = pos - chipRect(chip, window).center();
        if (d.x() * d.x() + d.y() * d.y() <= r * r) return chip;
    }
    return std::nullopt;
}

NumberBoard::Marker NumberBoard::marker(const Cell& cell, QSizeF window) {
    const double x = cell.x + 0.007;
    const double y = cell.y + 0.006;
    const QPointF origin(x * window.width(), y * window.height());
    // The oval's size follows the width only; its centre sits a few pixels
    // in from the origin.
    const double w = 0.05 * window.width();
    const double h = 0.035 * window.width();
    const QPointF centre = origin + QPointF(24 + x, 20 + y);
    return {origin, QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h)};
}

} // namespace vl
