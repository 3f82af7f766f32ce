#include "AgentSession.h"

#include "platform/Console.h"

namespace vl {

bool AgentSession::applyRead(quint64 ticket, LoginModel record) {
    if (ticket != m_changesLanded) {
        console(QStringLiteral("Agent record read before a change ignored"));
        return false;
    }
    currentAgent.set(std::move(record));
    return true;
}

void AgentSession::applyChange(LoginModel record) {
    ++m_changesLanded;
    currentAgent.set(std::move(record));
}

} // namespace vl
