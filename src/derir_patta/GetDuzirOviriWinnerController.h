#pragma once

#include "CardResults.h"
#include "core/AppContext.h"
#include "core/Controller.h"
#include "platform/Observable.h"
#include "services/DrawPoll.h"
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
    // The slot is over: winnings and results, and the results again until
    // they hold the new draw, then the winnings credited with it.
    void slotEnded();
    bool waitingForDraw() const { return m_draw.waiting(); }
    // A second look at the results is out; the next waits for its answer.
    bool askingAgain() const { return m_asking; }

private:
    QCoro::Task<> askAgain();

    AppContext& m_ctx;
    LoginController* m_session;
    ShowTakeAnimationDerir* m_blink;
    DrawPoll m_draw;
    QList<CardResult> m_beforeSlotEnd;
    bool m_asking = false;
};

} // namespace vl
