#pragma once

#include "CardResults.h"
#include "core/AppContext.h"
#include "core/Controller.h"
#include "platform/Observable.h"
#include "services/TakeBlinkController.h"

#include <QCoroTask>
#include <QList>
#include <optional>

namespace vl {

class LoginController;

// The card game's last results and the agent's card winnings.
class GetDuzirOviriWinnerController : public Controller {
    Q_OBJECT
public:
    explicit GetDuzirOviriWinnerController(AppContext& ctx, QObject* parent = nullptr);

    Observable<std::optional<CardResult>> latestWinner;
    Observable<QList<CardResult>> lastWinners;

    QCoro::Task<> getLastWinners();
    QCoro::Task<> getWinnerAmount();

private:
    AppContext& m_ctx;
    LoginController* m_session;
    ShowTakeAnimationDerir* m_blink;
};

} // namespace vl
