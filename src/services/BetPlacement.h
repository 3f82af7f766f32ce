#pragma once

#include "platform/Json.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace vl {

struct AppContext;
class LoginController;

// What differs between the games when a slip is placed as one bet.
struct PlacementRules {
    int betType = 0;                              // 0 numbers, 1 cards; also the bet id's last digit
    QString emptyKey = QStringLiteral("message"); // key of the empty-slip text in the result map
    QString emptyText;
    QString failureText;
};

// The outcome of one placement.
struct PlacementResult {
    int statusCode = -1; // the HTTP status once the server accepted; -1 refused or failed; -2 empty slip
    QString message;
    QString messageKey = QStringLiteral("message");
    QString betId; // filled once the server accepted
    QString token;
    bool accepted = false; // the server answered "status" true

    // A bet the server recorded and charged: "status" true with any 2xx.
    bool placed() const { return accepted && statusCode >= 200 && statusCode < 300; }
    // As a map keyed the way the rest of the system reads it.
    QVariantMap toMap() const;
};

// The wire body of "/agent/placeBet", keys in their order.
OrderedJson placeBetBody(const QString& userName, const QString& agentName, const QString& token,
                         const QString& betId, const OrderedJson& numbersChosen, int betType);

// Places `numbersChosen` (each element with an integer "points") for the
// agent of `session`: checks, token, slot id, request, new agent record.
// Never throws. `betIdMade` hears the slot id once it is made, before sending.
QCoro::Task<PlacementResult> placeBet(AppContext& ctx, LoginController* session, OrderedJson numbersChosen,
                                      PlacementRules rules,
                                      std::function<void(const QString&)> betIdMade = {});

} // namespace vl
