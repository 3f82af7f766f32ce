#pragma once

#include "platform/Json.h"

#include <QList>
#include <QString>

namespace vl {

// One card of the slip: the card, its points and where its chip lies.
struct CardEntry {
    int cardNumber = 0;
    qint64 points = 0;
    QString family;
    double x = 0;
    double y = 0;

    // {"cardNumber", "points", "family", "x", "y"}, in this order.
    OrderedJson toJson() const;
    bool operator==(const CardEntry&) const = default;
};

using CardSlip = QList<CardEntry>;

namespace cardslip {

constexpr qint64 maxPointsPerCard = 5000;

enum class Stake { Ignored, Added, Refused };

// Adds points to the card's entry, or appends one; refuses a stake that
// would take the card past 5000. Zero points change nothing.
Stake add(CardSlip& slip, qint64 points, double x, double y, int cardNumber, const QString& family);

qint64 total(const CardSlip& slip);
OrderedJson toJson(const CardSlip& slip);

} // namespace cardslip
} // namespace vl
