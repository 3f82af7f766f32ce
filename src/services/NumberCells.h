#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace vl::numbercells {

// The cells of the number game, shared by the game's board and the reports.
// A stake's key is two characters: "01".."99", "00" (the hundredth cell), then
// the letter cells "A1".."A9", "A0", "B1".."B9", "B0".
//
// Reports show cells 1 to 100 in five rows of twenty; cell 100 is labelled "00".
constexpr int cellCount = 100;
constexpr int perRow = 20;

QString label(int cell);
bool isRedLabel(int cell);

// The A/B row: "A1" to "A9", "A0", "B1" to "B9", "B0".
const QStringList& letterCells();
bool isRedLetterCell(int index);

// All 120 stake keys in board order: the hundred numbers, then the letter cells.
const QStringList& stakeKeys();
bool isStakeKey(const QString& key);

// The cell a bet number belongs to, whatever its text form: "7" and "07"
// are cell 7, "00", "0" and "100" the cell labelled "00". Letter cells and
// other text belong to no numbered cell.
std::optional<int> cellOf(const QString& number);
// The same for a win number.
std::optional<int> cellOfWinNumber(qint64 winNo);

using Stakes = QMap<QString, qint64>;

// What the ticket staked on every cell, adding up all text forms of it.
struct Points {
    std::array<std::optional<qint64>, cellCount> cells;
    std::array<std::optional<qint64>, 20> letters;
};
Points pointsOf(const Stakes& stakes);

// A cell's value: its points, or "00" when nothing was staked on it.
QString valueText(const std::optional<qint64>& points);

} // namespace vl::numbercells
