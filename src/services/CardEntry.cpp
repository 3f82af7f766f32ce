#include "CardEntry.h"

#include <algorithm>
#include <numeric>

namespace vl {

OrderedJson CardEntry::toJson() const {
    OrderedJson j;
    j["cardNumber"] = cardNumber;
    j["points"] = points;
    j["family"] = family.toStdString();
    j["x"] = x;
    j["y"] = y;
    return j;
}

namespace cardslip {

Stake add(CardSlip& slip, qint64 points, double x, double y, int cardNumber, const QString& family) {
    if (points == 0) return Stake::Ignored;
    // The family is not compared: one entry per card number.
    auto it = std::find_if(slip.begin(), slip.end(),
                           [&](const CardEntry& e) { return e.cardNumber == cardNumber; });
    if (it == slip.end()) {
        slip.append(CardEntry{cardNumber, points, family, x, y});
        return Stake::Added;
    }
    if (it->points + points > maxPointsPerCard) return Stake::Refused;
    it->points += points;
    return Stake::Added;
}

qint64 total(const CardSlip& slip) {
    return std::accumulate(slip.begin(), slip.end(), qint64(0),
                           [](qint64 sum, const CardEntry& e) { return sum + e.points; });
}

OrderedJson toJson(const CardSlip& slip) {
    OrderedJson list = OrderedJson::array();
    for (const CardEntry& e : slip)
        list.push_back(e.toJson());
    return list;
}

} // namespace cardslip
} // namespace vl
