#pragma once

#include "CardEntry.h"
#include "app/AppContext.h"
#include "app/Controller.h"
#include "platform/Observable.h"
#include "services/BetPlacement.h"

#include <QCoroTask>

namespace vl {

class LoginController;

// Places the card slip as one bet.
class PlaceDuzirOviriBetController : public Controller {
    Q_OBJECT
public:
    explicit PlaceDuzirOviriBetController(AppContext& ctx, QObject* parent = nullptr);

    Observable<QString> lastBetId;

    // Never fails: refusals and failures come back as the result.
    QCoro::Task<PlacementResult> betOkay(const CardSlip& slip);

private:
    AppContext& m_ctx;
    LoginController* m_session;
};

} // namespace vl
