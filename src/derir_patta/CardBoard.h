#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <array>

namespace vl {

// What a tap on the card board lands on.
struct BoardHit {
    enum Kind { None, BetOk, Chip, Card };
    Kind kind = None;
    int chip = 0;       // Chip: the band's value
    int cardNumber = 0; // Card: 1 to 12
    QString family;     // Card: its family

    static BoardHit betOk() { return {BetOk, 0, 0, {}}; }
    static BoardHit chipOf(int value) { return {Chip, value, 0, {}}; }
    static BoardHit card(int number, QString family) { return {Card, 0, number, std::move(family)}; }

    bool operator==(const BoardHit&) const = default;
};

// The painted card board: where the Bet OK button, the chip column and the
// twelve cards lie as fractions of the window, and where a card's chip and
// stake label go. The cards themselves are the deck's (services/Deck.h).
class CardBoard {
public:
    static constexpr std::array<int, 8> chipValues{5, 10, 20, 50, 100, 500, 1000, 5000};

    // Bet OK first, then the chip bands, then the cards; on the overlap of
    // two card columns the first one wins.
    static BoardHit hitTest(double fx, double fy);

    // Where the chip of a card's stake is drawn, in pixels.
    static QPointF chipPosition(int cardNumber, QSizeF window);
    // From the chip position to the top left of the stake label, in pixels.
    static QPointF labelOffset(int cardNumber, const QString& family, qint64 points);
};

} // namespace vl
