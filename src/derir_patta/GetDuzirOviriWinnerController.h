#pragma once

#include "app/AppContext.h"
#include "app/Controller.h"
#include "platform/Observable.h"

#include <QCoroTask>
#include <QList>
#include <optional>

namespace vl {

class LoginController;
class ShowTakeAnimationDerir;

// One drawn card as the server reports it.
struct CardResult {
    QString number; // "1" to "12", as sent (a number or a text of digits)
    QString card;   // its family

    // "assets/Taash/NN.png"; empty when the server named no known card.
    QString picturePath() const;
    bool operator==(const CardResult&) const = default;
};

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
