#pragma once

#include "TokenIdController.h"

#include <QMap>

namespace vl {

// Points per card: family (in capitals) to card number to points.
using CardStakes = QMap<QString, QMap<qint64, qint64>>;

// Token lookup of the card game: stakes per card, the winning card.
class PattaTokenIdController : public TokenIdController {
    Q_OBJECT
public:
    explicit PattaTokenIdController(AppContext& ctx, QObject* parent = nullptr);

    Observable<CardStakes> cardPoints;
    Observable<QString> winnerFamily;
    qint64 winNo = -1;

protected:
    void clearStakes() override;
    void readWinner() override;
    void clearWin() override;
    qint64 addEntry(const Json& entry) override;
    void publishStakes() override { cardPoints.set(m_summing); }

private:
    CardStakes m_summing;
};

} // namespace vl
