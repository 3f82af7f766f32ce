#pragma once

#include "app/AppContext.h"
#include "app/Controller.h"
#include "platform/Observable.h"

namespace vl {

class LoginController;

// The menu's own state: refresh of the agent and the lists, and the answer
// to the last points transfer.
class MenuController : public Controller {
    Q_OBJECT
public:
    explicit MenuController(AppContext& ctx, QObject* parent = nullptr);

    Observable<QString> transferMessage;

    void refreshData();

private:
    AppContext& m_ctx;
    LoginController* m_session;
};

} // namespace vl
