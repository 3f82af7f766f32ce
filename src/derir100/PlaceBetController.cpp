#include "PlaceBetController.h"

#include "app/ControllerRegistry.h"
#include "session/LoginController.h"

namespace vl {

PlaceBetController::PlaceBetController(AppContext& ctx, QObject* parent)
    : Controller(parent)
    , m_ctx(ctx)
    , m_session(ctx.registry.find<LoginController>()) {
}

PlacementRules PlaceBetController::rules() {
    PlacementRules r;
    r.betType = 0;
    r.emptyKey = QStringLiteral("messaage");
    r.emptyText = QStringLiteral("Please Select a number");
    r.failureText = QStringLiteral("Error placing bet ");
    return r;
}

QCoro::Task<PlacementResult> PlaceBetController::betOkay(NumberSlip entries) {
    return placeBet(m_ctx, m_session, toJson(entries), rules());
}

} // namespace vl
