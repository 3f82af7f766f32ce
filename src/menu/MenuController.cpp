#include "MenuController.h"

#include "app/ControllerRegistry.h"
#include "session/LoginController.h"

namespace vl {

MenuController::MenuController(AppContext& ctx, QObject* parent)
    : Controller(parent)
    , m_ctx(ctx)
    , m_session(ctx.registry.find<LoginController>())
{
}

void MenuController::refreshData()
{
    LoginController* session = m_ctx.registry.find<LoginController>();
    session->loadUser();
    Q_UNUSED(m_session);
}

} // namespace vl
