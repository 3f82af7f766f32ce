#include "PendingCall.h"

#include "platform/Clock.h"

namespace vl {

PendingCall::PendingCall(Clock& clock, QObject* parent)
    : QObject(parent)
    , m_slow(clock.createTicker(this)) {
    connect(m_slow, &Ticker::timeout, this, [this] {
        if (out.get()) text.set(slowText());
    });
}

void PendingCall::begin(const QString& what) {
    text.set(what);
    out.set(true);
    m_slow->start(slowMs, true);
}

void PendingCall::end() {
    m_slow->stop();
    out.set(false);
}

void showOnMessageLine(PendingCall& call, QObject* owner, Observable<QString>& line,
                       Observable<bool>& shown) {
    auto follow = [&call, &line, &shown] {
        if (call.out.get()) {
            line.set(call.text.get());
            shown.set(true);
        } else if (shown.get() && line.get() == call.text.get()) {
            shown.set(false);
        }
    };
    QObject::connect(&call.text, &ObservableBase::changed, owner, follow);
    QObject::connect(&call.out, &ObservableBase::changed, owner, follow);
}

} // namespace vl
