#include "PlaceDuzirOviriBetController.h"

#include "app/ControllerRegistry.h"
#include "session/LoginController.h"

#include <QPointer>

namespace vl {

PlaceDuzirOviriBetController::PlaceDuzirOviriBetController(AppContext& ctx, QObject* parent)
    : Controller(parent)
    , m_ctx(ctx)
    , m_session(ctx.registry.find<LoginController>()) {
}

QCoro::Task<PlacementResult> PlaceDuzirOviriBetController::betOkay(const CardSlip& slip) {
    QPointer self(this);
    PlacementRules rules;
    rules.betType = 1;
    rules.emptyKey = QStringLiteral("message");
    rules.emptyText = QStringLiteral("Please select atleast one number");
    rules.failureText = QStringLiteral("Error placing bet");
    OrderedJson entries = cardslip::toJson(slip);
    auto remember = [self](const QString& betId) {
        if (self) self->lastBetId.set(betId);
    };
    // The slip is read before the first wait; the request is made in its own
    // statement so no temporary lives across the wait.
    QCoro::Task<PlacementResult> placing = placeBet(m_ctx, m_session, std::move(entries), rules, remember);
    PlacementResult result = co_await placing;
    co_return result;
}

} // namespace vl
