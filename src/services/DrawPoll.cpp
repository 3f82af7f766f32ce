#include "DrawPoll.h"

#include "platform/Clock.h"

namespace vl {

DrawPoll::DrawPoll(Clock& clock, std::function<void()> askAgain, QObject* parent)
    : QObject(parent)
    , m_retry(clock.createTicker(this))
    , m_askAgain(std::move(askAgain)) {
    connect(m_retry, &Ticker::timeout, this, [this] {
        if (++m_asked * retryMs > giveUpMs) {
            stop();
            return;
        }
        m_askAgain();
    });
}

void DrawPoll::begin() {
    m_asked = 0;
    m_waiting = true;
    m_retry->start(retryMs);
}

void DrawPoll::arrived() {
    stop();
}

void DrawPoll::stop() {
    m_waiting = false;
    m_retry->stop();
}

} // namespace vl
