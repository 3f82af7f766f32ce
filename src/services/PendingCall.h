#pragma once

#include "platform/Observable.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace vl {

class Clock;
class Ticker;

// A call that moves money, while it waits for its answer: the line to show
// meanwhile, and after a while that the server is slow. There is no time
// limit; the call ends when its answer comes or its session ends.
class PendingCall : public QObject {
    Q_OBJECT
public:
    static constexpr int slowMs = 10000;
    static QString slowText() { return QStringLiteral("Still waiting for the server…"); }

    explicit PendingCall(Clock& clock, QObject* parent = nullptr);

    Observable<bool> out{false};
    // What the call's message line says while it is out.
    Observable<QString> text;

    // The call leaves; `what` says so ("Placing bet…").
    void begin(const QString& what);
    void end();

private:
    Ticker* m_slow;
};

// Shows what `call` says on a screen's message line while it is out; when
// it ends, the line is cleared unless something newer was said meanwhile.
void showOnMessageLine(PendingCall& call, QObject* owner, Observable<QString>& line, Observable<bool>& shown);

// Begins a call and ends it when the flow that holds it finishes, however
// it finishes (answer, failure, session ended).
class PendingScope {
public:
    PendingScope(PendingCall& call, const QString& what)
        : m_call(&call) {
        call.begin(what);
    }
    ~PendingScope() {
        if (m_call) m_call->end();
    }
    PendingScope(const PendingScope&) = delete;
    PendingScope& operator=(const PendingScope&) = delete;

private:
    QPointer<PendingCall> m_call;
};

} // namespace vl
