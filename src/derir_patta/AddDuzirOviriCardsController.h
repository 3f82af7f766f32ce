#pragma once

#include "app/AppContext.h"
#include "services/CountdownController.h"

#include <QPointer>

namespace vl {

class GetDuzirOviriWinnerController;
class LoginController;

// The card slip and the card game's countdown (no closing window, no
// console line when it starts). The slip comes with the card game.
class AddDuzirOviriCardsController : public CountdownController {
    Q_OBJECT
public:
    explicit AddDuzirOviriCardsController(AppContext& ctx, QObject* parent = nullptr);

    void timeIntervalEnded() override;

protected:
    void emptySlip() override {}

private:
    LoginController* m_session;
    GetDuzirOviriWinnerController* m_results;
};

} // namespace vl
