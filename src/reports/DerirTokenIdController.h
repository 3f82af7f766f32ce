#pragma once

#include "TokenIdController.h"
#include "services/NumberCells.h"

namespace vl {

// Token lookup of the number game: stakes per number text, win number.
class DerirTokenIdController : public TokenIdController {
    Q_OBJECT
public:
    explicit DerirTokenIdController(AppContext& ctx, QObject* parent = nullptr);

    Observable<numbercells::Stakes> numberPoints;
    Observable<qint64> winNo{0};

protected:
    void clearStakes() override;
    void readWinner() override;
    void clearWin() override { winNo.set(-1); }
    qint64 showStakes(const std::vector<Json>& records) override;
    bool announcesWinner() const override { return true; }
};

} // namespace vl
