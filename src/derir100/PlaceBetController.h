#pragma once

#include "NumberEntry.h"
#include "app/AppContext.h"
#include "app/Controller.h"
#include "services/BetPlacement.h"

#include <QCoroTask>
#include <QPointer>

namespace vl {

class LoginController;

// Places the number slip as one bet against the agent's balance.
class PlaceBetController : public Controller {
    Q_OBJECT
public:
    explicit PlaceBetController(AppContext& ctx, QObject* parent = nullptr);

    // Never throws; leaves the slip alone.
    QCoro::Task<PlacementResult> betOkay(NumberSlip entries);

    static PlacementRules rules();

private:
    AppContext& m_ctx;
    LoginController* m_session;
};

} // namespace vl
