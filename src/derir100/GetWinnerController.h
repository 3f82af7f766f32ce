#pragma once

#include "core/AppContext.h"
#include "core/Controller.h"
#include "platform/Json.h"
#include "platform/Observable.h"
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

    // The "/bet/getCoinDetails" body of the number game, keys in order.
    static OrderedJson coinDetailsBody(const QString& userName);

private:
    AppContext& m_ctx;
    LoginController* m_session;
    ShowTakeAnimation* m_blink;
};

} // namespace vl
