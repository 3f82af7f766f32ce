#include "DerirTokenIdController.h"

#include "CardTiles.h"

namespace vl {

DerirTokenIdController::DerirTokenIdController(AppContext& ctx, QObject* parent)
    : TokenIdController(ctx, 0, parent) {
}

void DerirTokenIdController::clearStakes() {
    m_summing.clear();
    numberPoints.set({});
}

void DerirTokenIdController::readWinner() {
    winNo.set(cards::winNumber(winner.get()));
}

qint64 DerirTokenIdController::addEntry(const Json& entry) {
    const QString number = json::requireString(entry, "number");
    const Json* points = json::find(entry, "points");
    if (!points) throw ReadError("\"points\" is missing");
    const qint64 value = json::requireInteger(*points, "\"points\"");
    m_summing[number] += value;
    // Letter cells are no number and never win here.
    const auto cell = numbergrid::cellOf(number);
    return cell && cell == numbergrid::cellOfWinNumber(winNo.get()) ? value : 0;
}

} // namespace vl
