#pragma once

#include "app/AppContext.h"
#include "app/Controller.h"

#include <QPointer>

namespace vl {

class LoginController;
class ShowTakeAnimationDerir;

// The card game's last results and winnings. Its requests come with the
// card game; the menu registers it in its place already.
class GetDuzirOviriWinnerController : public Controller {
    Q_OBJECT
public:
    explicit GetDuzirOviriWinnerController(AppContext& ctx, QObject* parent = nullptr);

private:
    AppContext& m_ctx;
    LoginController* m_session;
    ShowTakeAnimationDerir* m_blink;
};

} // namespace vl
