#include "ReportCalls.h"

#include "core/ControllerRegistry.h"
#include "session/LoginController.h"

namespace vl {

ReportCalls::ReportCalls(AppContext& ctx, QObject* parent)
    : Controller(parent)
    , m_ctx(ctx) {
}

CallHeaders ReportCalls::authorized(bool accept) const {
    return CallHeaders{accept, m_ctx.registry.find<LoginController>()->currentAgent.get().token};
}

} // namespace vl
