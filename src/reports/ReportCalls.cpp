#include "ReportCalls.h"

#include "core/AgentSession.h"

namespace vl {

ReportCalls::ReportCalls(AppContext& ctx, QObject* parent)
    : Controller(parent)
    , m_ctx(ctx) {
    connect(&ctx.agent, &AgentSession::ended, this, [this] {
        beginRequest();
        forgetAgent();
    });
}

CallHeaders ReportCalls::authorized(bool accept) const {
    return CallHeaders{accept, m_ctx.agent.currentAgent.get().token};
}

} // namespace vl
