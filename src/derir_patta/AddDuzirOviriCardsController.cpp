#include "AddDuzirOviriCardsController.h"

#include "GetDuzirOviriWinnerController.h"
#include "app/ControllerRegistry.h"
#include "platform/Console.h"
#include "session/LoginController.h"

namespace vl {

AddDuzirOviriCardsController::AddDuzirOviriCardsController(AppContext& ctx, QObject* parent)
    : CountdownController(ctx.clock, Style{false, QString()}, parent)
    , m_session(ctx.registry.find<LoginController>())
    , m_results(ctx.registry.find<GetDuzirOviriWinnerController>()) {
}

void AddDuzirOviriCardsController::timeIntervalEnded() {
    console(QStringLiteral("Calling automatic winner selection lucky"));
    if (m_session) m_session->checkToken();
}

} // namespace vl
