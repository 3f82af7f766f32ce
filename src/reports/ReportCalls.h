#pragma once

#include "core/AppContext.h"
#include "core/Controller.h"
#include "platform/ServerClient.h"

namespace vl {

// What the report and lookup controllers share: the context, the bearer
// token of the agent at the counter, and a count of requests so that an
// answer overtaken by a newer request is dropped instead of shown as the
// newer one's.
class ReportCalls : public Controller {
    Q_OBJECT
public:
    explicit ReportCalls(AppContext& ctx, QObject* parent = nullptr);

protected:
    // Everything the controller shows of the agent's tickets and reports is
    // dropped when the agent leaves, so the next agent at the terminal starts
    // clean; an answer still on its way is dropped with it.
    virtual void forgetAgent() = 0;

    // These answers are agent-specific: the server only gives them to the
    // agent's current login.
    CallHeaders authorized(bool accept = true) const;
    quint64 beginRequest() { return ++m_generation; }
    bool isLatest(quint64 request) const { return request == m_generation; }

    AppContext& m_ctx;

private:
    quint64 m_generation = 0;
};

} // namespace vl
