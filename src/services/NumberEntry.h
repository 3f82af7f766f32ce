#pragma once

#include "platform/Json.h"

#include <QList>
#include <QString>
#include <algorithm>

namespace vl {

// One stake of the number slip: a two-character key and its points.
struct NumberEntry {
    QString number;
    qint64 points = 0;

    bool operator==(const NumberEntry&) const = default;
};

using NumberSlip = QList<NumberEntry>;

// The slip as it travels in "numbersChosen": number as text, points as a number.
inline OrderedJson toJson(const NumberSlip& slip) {
    OrderedJson list = OrderedJson::array();
    for (const NumberEntry& e : slip) {
        OrderedJson item;
        item["number"] = e.number.toStdString();
        item["points"] = e.points;
        list.push_back(std::move(item));
    }
    return list;
}

inline qint64 totalPointsOf(const NumberSlip& slip) {
    qint64 sum = 0;
    for (const NumberEntry& e : slip)
        sum += e.points;
    return sum;
}

// A ticket lists its numbers by character code ("00" .. "99", "A0" .. "B9"),
// whatever the locale.
inline NumberSlip sortedForTicket(NumberSlip entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const NumberEntry& a, const NumberEntry& b) {
        return QString::compare(a.number, b.number, Qt::CaseSensitive) < 0;
    });
    return entries;
}

} // namespace vl
