#include "CardBoard.h"

#include "services/Deck.h"

namespace vl {

namespace {

struct Band {
    double from;
    double to;
};

bool within(double v, Band b) {
    return v >= b.from && v <= b.to;
}

constexpr Band betOkX{0.08, 0.14};
constexpr Band betOkY{0.82, 0.86};
constexpr Band chipColumn{0.5, 0.57};
constexpr std::array<Band, 8> chipBands{{{0.13, 0.22},
                                         {0.23, 0.31},
                                         {0.32, 0.41},
                                         {0.42, 0.50},
                                         {0.51, 0.60},
                                         {0.61, 0.70},
                                         {0.71, 0.79},
                                         {0.80, 0.88}}};
constexpr std::array<Band, 3> cardColumns{{{0.16, 0.28}, {0.27, 0.38}, {0.39, 0.49}}};
constexpr std::array<Band, 4> cardRows{{{0.11, 0.29}, {0.32, 0.49}, {0.51, 0.69}, {0.71, 0.88}}};
constexpr std::array<double, 3> chipX{0.2, 0.3, 0.41};
constexpr std::array<double, 4> chipY{0.29, 0.49, 0.685, 0.88};

} // namespace

BoardHit CardBoard::hitTest(double fx, double fy) {
    if (within(fx, betOkX) && within(fy, betOkY)) return BoardHit::betOk();
    if (within(fx, chipColumn)) {
        for (size_t i = 0; i < chipBands.size(); ++i)
            if (within(fy, chipBands[i])) return BoardHit::chipOf(chipValues[i]);
        return {};
    }
    for (size_t col = 0; col < cardColumns.size(); ++col) {
        if (!within(fx, cardColumns[col])) continue;
        for (size_t row = 0; row < cardRows.size(); ++row) {
            if (!within(fy, cardRows[row])) continue;
            const int number = int(row * 3 + col + 1);
            return BoardHit::card(number, deck::familyOf(number));
        }
        return {};
    }
    return {};
}

QPointF CardBoard::chipPosition(int cardNumber, QSizeF window) {
    if (cardNumber < 1 || cardNumber > 12) return {};
    const int col = (cardNumber - 1) % 3;
    const int row = (cardNumber - 1) / 3;
    return {chipX[col] * window.width(), chipY[row] * window.height()};
}

QPointF CardBoard::labelOffset(int cardNumber, const QString& family, qint64 points) {
    const bool short_ = QString::number(points).size() <= 2;
    double dx = 0;
    switch ((cardNumber - 1) % 3) {
    case 0:
        dx = short_ ? 7 : 0;
        break;
    case 1:
        dx = short_ ? 15 : 8;
        break;
    default:
        dx = short_ ? 12 : 8;
        break;
    }
    double dy = 0;
    if (family == QLatin1String("CHERRY")) dy = 1;
    else if (family == QLatin1String("HEART")) dy = -2;
    else if (family == QLatin1String("SPADE")) dy = -1.5;
    else if (family == QLatin1String("DIAMOND")) dy = -1;
    return {dx, dy};
}

} // namespace vl
