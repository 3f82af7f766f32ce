#pragma once

#include "core/AppContext.h"
#include "core/Controller.h"
#include "platform/Json.h"
#include "platform/Observable.h"
#include "services/DrawPoll.h"
#include "services/TakeBlinkController.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>

namespace vl {

class LoginController;

// The number game's last results and the agent's winnings waiting to be
// taken.
class GetWinnerController : public Controller {
    Q_OBJECT
public:
    explicit GetWinnerController(AppContext& ctx, QObject* parent = nullptr);

    Observable<int> latestWinningNumber{0};
    // As the server sent them, newest first: texts such as "07", or numbers.
    Observable<QStringList> lastWinners;

    QCoro::Task<> getLastWinners();
    QCoro::Task<> getWinnerAmount();
    // The slot is over: winnings and results, and the results again until
    // they hold the new draw, then the winnings credited with it.
    void slotEnded();
    bool waitingForDraw() const { return m_draw.waiting(); }
    // A second look at the results is out; the next waits for its answer.
    bool askingAgain() const { return m_asking; }

    // The "/bet/getCoinDetails" body of the number game, keys in order.
    static OrderedJson coinDetailsBody(const QString& userName);

private:
    QCoro::Task<> askAgain();
    void answered(const QStringList& winners);

    AppContext& m_ctx;
    LoginController* m_session;
    ShowTakeAnimation* m_blink;
    DrawPoll m_draw;
    QStringList m_beforeSlotEnd;
    bool m_asking = false;
};

} // namespace vl
