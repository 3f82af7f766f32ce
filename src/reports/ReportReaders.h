#pragma once

#include "core/Game.h"
#include "platform/Json.h"
#include "services/NumberCells.h"

#include <QMap>
#include <QStringList>
#include <vector>

// Readers of the report and lookup answers. Each throws ReadError for an
// answer that does not have the shape the screens rely on; every amount
// they add up stays within limits::maxWholeNumber.
namespace vl {

// One row of the token report: a bet record's token and its total points.
struct TokenReportRow {
    QString tokenId;
    QString sum;
    QString view = QStringLiteral("View");
    bool operator==(const TokenReportRow&) const = default;
};

// One stake of one bet placed on the chosen day.
struct WinningRow {
    enum class Outcome { Pending, Won, Lost };
    QString agentId;
    QString tokenId;
    QString number; // the number, or the card number
    QString family; // card game only
    QString amount;
    QString winningAmount; // empty while the draw is not settled
    Outcome outcome = Outcome::Pending;
    bool operator==(const WinningRow&) const = default;
};

// Points per card: family (in capitals) to card number to points.
using CardStakes = QMap<QString, QMap<qint64, qint64>>;

namespace reports {

// "/getTokenDetails" (a 2xx answer): the ticket's bet records, none for an
// unknown token, and the draw of the first record.
struct TokenDetails {
    std::vector<Json> records;
    QString drawBetId;
};
TokenDetails readTokenDetails(const Json& answer);

// "/getWinner" (a 2xx answer): the draw's winner record, empty when none.
Json readWinner(const Json& answer);

// What a ticket's records stake, and how much of it is on the winner.
struct NumberStakes {
    numbercells::Stakes stakes;
    qint64 won = 0;
};
NumberStakes numberStakes(const std::vector<Json>& records, qint64 winNo);

struct CardStakesWon {
    CardStakes stakes;
    qint64 won = 0;
};
CardStakesWon cardStakes(const std::vector<Json>& records, const QString& winnerFamily, qint64 winNo);

// "/getAllAgents" (a 2xx answer): the agents' user names.
QStringList readAgentIds(const Json& answer);

// The "result" list of a report answer: null when there is none (missing
// or null), ReadError when it is anything but a list.
const Json* resultList(const Json& answer);

// The token report rows of a "result" list.
std::vector<TokenReportRow> tokenReportRows(const Json& records);

// The winning report rows of a "result" list, one per stake.
std::vector<WinningRow> winningRows(const Json& records, Game game);

} // namespace reports
} // namespace vl
