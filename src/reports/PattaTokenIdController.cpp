#include "PattaTokenIdController.h"

#include "services/Deck.h"

namespace vl {

PattaTokenIdController::PattaTokenIdController(AppContext& ctx, QObject* parent)
    : TokenIdController(ctx, Game::DuzirOviri, parent) {
}

void PattaTokenIdController::clearStakes() {
    cardPoints.set({});
}

void PattaTokenIdController::clearWin() {
    winNo = -1;
    winnerFamily.set(QString());
}

void PattaTokenIdController::readWinner() {
    const Json& w = winner.get();
    winNo = deck::winNumber(w);
    const Json* family = json::find(w, "winnerCard");
    winnerFamily.set(family && family->is_string() ? QString::fromStdString(family->get<std::string>())
                                                   : QString());
}

qint64 PattaTokenIdController::showStakes(const std::vector<Json>& records) {
    reports::CardStakesWon read = reports::cardStakes(records, winnerFamily.get(), winNo);
    cardPoints.set(std::move(read.stakes));
    return read.won;
}

} // namespace vl
