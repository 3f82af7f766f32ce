#include "GetDuzirOviriWinnerController.h"

#include "ShowTakeAnimationDerir.h"
#include "app/ControllerRegistry.h"
#include "session/LoginController.h"

namespace vl {

GetDuzirOviriWinnerController::GetDuzirOviriWinnerController(AppContext& ctx, QObject* parent)
    : Controller(parent)
    , m_ctx(ctx)
    , m_session(ctx.registry.find<LoginController>())
    , m_blink(ctx.registry.find<ShowTakeAnimationDerir>()) {
}

} // namespace vl
