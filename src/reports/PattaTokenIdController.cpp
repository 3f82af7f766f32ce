#include "PattaTokenIdController.h"

#include "CardTiles.h"

namespace vl {

PattaTokenIdController::PattaTokenIdController(AppContext& ctx, QObject* parent)
    : TokenIdController(ctx, 1, parent) {
}

void PattaTokenIdController::clearStakes() {
    m_summing.clear();
    cardPoints.set({});
}

void PattaTokenIdController::clearWin() {
    winNo = -1;
    winnerFamily.set(QString());
}

void PattaTokenIdController::readWinner() {
    const Json& w = winner.get();
    winNo = cards::winNumber(w);
    const Json* family = json::find(w, "winnerCard");
    winnerFamily.set(family && family->is_string() ? QString::fromStdString(family->get<std::string>())
                                                   : QString());
}

qint64 PattaTokenIdController::addEntry(const Json& entry) {
    const Json* card = json::find(entry, "cardNumber");
    const Json* points = json::find(entry, "points");
    if (!card || !points) throw ReadError("a card entry lacks \"cardNumber\" or \"points\"");
    const qint64 number = json::requireInteger(*card, "\"cardNumber\"");
    const qint64 value = json::requireInteger(*points, "\"points\"");
    const QString family = json::requireString(entry, "family");
    // Kept in capitals, so a family sent in small letters still shows on its tile.
    m_summing[family.toUpper()][number] += value;
    return cards::isOnWinningCard(family, number, winnerFamily.get(), winNo) ? value : 0;
}

} // namespace vl
