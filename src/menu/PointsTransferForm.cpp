#include "PointsTransferForm.h"

#include "MenuController.h"
#include "session/LoginController.h"

#include <QRegularExpression>

namespace vl {

PointsTransferForm::PointsTransferForm(MenuController& menu, LoginController& session, QObject* parent)
    : QObject(parent)
    , m_menu(&menu)
    , m_session(session) {
}

qint64 PointsTransferForm::readAmount(const QString& text) {
    static const QRegularExpression whole(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    if (!whole.match(text).hasMatch()) return 0;
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

PointsTransferForm::Check PointsTransferForm::check(const QString& account, const QString& pin, qint64 amount,
                                                    const QString& agentPin) {
    // Nothing, zero or a negative number of points is not a transfer.
    if (account.isEmpty() || pin.isEmpty() || amount <= 0) return Check::MissingFields;
    if (pin != agentPin) return Check::WrongPin;
    return Check::Send;
}

QCoro::Task<> PointsTransferForm::transfer() {
    if (sending.get() || !m_menu) co_return;
    const qint64 points = amount();
    switch (check(account.get(), pin.get(), points, m_session.currentAgent.get().pin)) {
    case Check::MissingFields:
        m_menu->transferMessage.set(QStringLiteral("Please fill all the fields"));
        co_return;
    case Check::WrongPin:
        m_menu->transferMessage.set(QStringLiteral("Invalid PIN"));
        co_return;
    case Check::Send:
        break;
    }

    QPointer self(this);
    sending.set(true);
    co_await m_menu->transferPoints(account.get(), points);
    if (!self) co_return;
    // Whatever the answer, the next transfer starts from empty fields.
    clearFields();
    sending.set(false);
}

void PointsTransferForm::clearFields() {
    account.set(QString());
    pin.set(QString());
    amountText.set(QString());
}

} // namespace vl
