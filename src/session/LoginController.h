#pragma once

#include "LoginModel.h"
#include "app/AppContext.h"
#include "app/Controller.h"
#include "platform/Observable.h"

#include <QCoroTask>

namespace vl {

class AudioPlayerController;

// The agent's session: login inputs and outcome, the current agent record,
// reload, take of winnings, token check and logout.
class LoginController : public Controller {
    Q_OBJECT
public:
    explicit LoginController(AppContext& ctx, QObject* parent = nullptr);

    Observable<QString> loginIdInput;
    Observable<QString> passwordInput;
    Observable<LoginModel> currentAgent;
    Observable<bool> showMessage{false};
    Observable<QString> loginMessage;
    Observable<bool> inGame{false};
    AudioPlayerController* const audio;

    QCoro::Task<> login();
    QCoro::Task<> loadUser();
    QCoro::Task<> updateUser();
    QCoro::Task<> takeCoinBalance(int game);
    QCoro::Task<> checkToken();
    void logout();

    // Agent records. A change (login, logout, a placement, a transfer, a take and its steps, a
    // receipt) always lands. A read ("/agent/getAgent", coin details) takes a ticket when it
    // leaves and lands only if no change landed while it was out: the server may have answered it
    // before that change, and it would put the older balance back on screen. The next read
    // brings anything it had.
    quint64 readTicket() const { return m_changesLanded; }
    bool applyRead(quint64 ticket, LoginModel record);
    void applyChange(LoginModel record);

    // Body of "/agent/update" for a record, exposed for its exact wire form.
    static OrderedJson updateBody(const LoginModel& agent);

private:
    void stopGameCountdowns();

    AppContext& m_ctx;
    // Login attempts are numbered; an answer counts only when its attempt
    // is newer than the login shown and than the last logout.
    quint64 m_loginsStarted = 0;
    quint64 m_loginsSettled = 0;
    quint64 m_changesLanded = 0;
};

} // namespace vl
