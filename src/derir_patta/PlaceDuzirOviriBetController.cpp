#include "PlaceDuzirOviriBetController.h"

#include "app/ControllerRegistry.h"
#include "session/LoginController.h"

namespace vl {

PlaceDuzirOviriBetController::PlaceDuzirOviriBetController(AppContext& ctx, QObject* parent)
    : Controller(parent)
    , m_ctx(ctx)
    , m_session(ctx.registry.find<LoginController>()) {
}

} // namespace vl
