#include "NumberCells.h"

namespace vl::numbercells {

QString label(int cell) {
    return cell == cellCount ? QStringLiteral("00") : QString::number(cell);
}

bool isRedLabel(int cell) {
    return cell % 2 == 0;
}

const QStringList& letterCells() {
    static const QStringList cells = [] {
        QStringList l;
        for (QChar row : {u'A', u'B'})
            for (const char* digit : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"})
                l << QString(row) + QLatin1String(digit);
        return l;
    }();
    return cells;
}

const QStringList& stakeKeys() {
    static const QStringList keys = [] {
        QStringList l;
        for (int cell = 1; cell < cellCount; ++cell)
            l << QStringLiteral("%1").arg(cell, 2, 10, QLatin1Char('0'));
        l << QStringLiteral("00") << letterCells();
        return l;
    }();
    return keys;
}

bool isStakeKey(const QString& key) {
    return key.size() == 2 && stakeKeys().contains(key);
}

bool isRedLetterCell(int index) {
    // Even digits and the zeros are red.
    const int digit = (index % 10 + 1) % 10;
    return digit % 2 == 0;
}

std::optional<int> cellOf(const QString& number) {
    if (number.isEmpty() || number.size() > 3) return std::nullopt;
    for (QChar c : number)
        if (c < u'0' || c > u'9') return std::nullopt;
    return cellOfWinNumber(number.toInt());
}

std::optional<int> cellOfWinNumber(qint64 winNo) {
    if (winNo == 0 || winNo == cellCount) return cellCount;
    if (winNo >= 1 && winNo < cellCount) return int(winNo);
    return std::nullopt;
}

Points pointsOf(const Stakes& stakes) {
    Points p;
    auto add = [](std::optional<qint64>& slot, qint64 points) { slot = slot.value_or(0) + points; };
    for (auto it = stakes.cbegin(); it != stakes.cend(); ++it) {
        if (const auto cell = cellOf(it.key())) {
            add(p.cells[size_t(*cell - 1)], it.value());
        } else if (const qsizetype i = letterCells().indexOf(it.key()); i >= 0) {
            add(p.letters[size_t(i)], it.value());
        }
    }
    return p;
}

QString valueText(const std::optional<qint64>& points) {
    return points ? QString::number(*points) : QStringLiteral("00");
}

} // namespace vl::numbercells
