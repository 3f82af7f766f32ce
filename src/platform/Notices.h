#pragma once

#include <QObject>
#include <QString>

namespace vl {

// The banner of a server that cannot be reached, and Bet OK's reason then.
inline QString unreachableText() {
    return QStringLiteral("Server unreachable — bets cannot be placed");
}

// Transient notices for the agent (a title and a line of text). Core code
// raises them; the main window shows them floating at its top.
class Notices : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    static constexpr int shownMs = 3000;

    void show(const QString& title, const QString& message) { emit raised(title, message); }

signals:
    void raised(const QString& title, const QString& message);
};

} // namespace vl
