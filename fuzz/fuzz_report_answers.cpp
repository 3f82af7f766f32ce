// The answers the reports and the token lookup read, chosen by the first
// byte, which also picks the winner the ticket's stakes are counted against.
#include "platform/Limits.h"
#include "reports/ReportReaders.h"
#include "services/Deck.h"

#include <QByteArray>

namespace {

constexpr auto limit = qint64(vl::limits::maxWholeNumber);

void checkWhole(qint64 v) {
    if (v > limit || v < -limit) __builtin_trap();
}

void tokenLookup(const vl::Json& answer, int winNo, const QString& family) {
    const vl::reports::TokenDetails details = vl::reports::readTokenDetails(answer);
    if (details.records.empty() && !details.drawBetId.isEmpty()) __builtin_trap();
    try {
        const vl::reports::NumberStakes n = vl::reports::numberStakes(details.records, winNo);
        checkWhole(n.won);
        for (qint64 v : n.stakes)
            checkWhole(v);
        (void)vl::numbercells::pointsOf(n.stakes);
    } catch (const vl::ReadError&) {
    }
    const vl::reports::CardStakesWon c = vl::reports::cardStakes(details.records, family, winNo);
    checkWhole(c.won);
    for (const auto& cards : c.stakes)
        for (qint64 v : cards)
            checkWhole(v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int pick = data[0];
    const int winNo = (pick / 5) % 14 - 1;
    const QString family = vl::deck::families().at((pick / 5) % 4);
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        const vl::Json answer = vl::json::parse(body);
        switch (pick % 5) {
        case 0:
            tokenLookup(answer, winNo, family);
            break;
        case 1: {
            const vl::Json winner = vl::reports::readWinner(answer);
            if (!winner.is_object()) __builtin_trap();
            (void)vl::deck::winnerPictureName(winner);
            (void)vl::deck::positionOf(vl::deck::winNumber(winner));
            break;
        }
        case 2:
            (void)vl::reports::readAgentIds(answer);
            break;
        case 3:
            if (const vl::Json* result = vl::reports::resultList(answer))
                for (const vl::TokenReportRow& row : vl::reports::tokenReportRows(*result)) {
                    bool ok = false;
                    checkWhole(row.sum.toLongLong(&ok));
                    if (!ok) __builtin_trap();
                }
            break;
        default:
            if (const vl::Json* result = vl::reports::resultList(answer))
                (void)vl::reports::winningRows(*result,
                                               (pick & 1) ? vl::Game::DuzirOviri : vl::Game::Zozuv100);
        }
    } catch (const vl::ReadError&) {
    }
    return 0;
}
