#pragma once

#include "platform/Observable.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

namespace vl {

class LoginController;
class MenuController;

// The rules of the points transfer dialog, apart from its widgets: what
// the three fields hold, the checks before sending, and the emptying after.
class PointsTransferForm : public QObject {
    Q_OBJECT
public:
    PointsTransferForm(MenuController& menu, LoginController& session, QObject* parent = nullptr);

    Observable<QString> account;
    Observable<QString> pin;
    Observable<QString> amountText;
    // A transfer is on its way; a second press must not send it twice.
    Observable<bool> sending{false};

    enum class Check { Send, MissingFields, WrongPin };

    // A whole decimal number, optionally signed; anything else reads as 0.
    static qint64 readAmount(const QString& text);
    static Check check(const QString& account, const QString& pin, qint64 amount, const QString& agentPin);

    qint64 amount() const { return readAmount(amountText.get()); }

    // The dialog's "Transfer" button.
    QCoro::Task<> transfer();

private:
    void clearFields();

    QPointer<MenuController> m_menu;
    LoginController& m_session;
};

} // namespace vl
