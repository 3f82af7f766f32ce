#include "Clock.h"

#include <QTimer>
#include <algorithm>
#include <limits>

namespace vl {

namespace {

class QtTicker : public Ticker {
public:
    explicit QtTicker(QObject* parent)
        : Ticker(parent) {
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &Ticker::timeout);
    }
    void start(int intervalMs, bool singleShot) override {
        m_timer.setSingleShot(singleShot);
        m_timer.start(intervalMs);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    int interval() const override { return m_timer.interval(); }

private:
    QTimer m_timer;
};

} // namespace

Ticker* Clock::createTicker(QObject* parent) { return new QtTicker(parent); }

class FixedClock::Manual : public Ticker {
public:
    Manual(FixedClock& clock, QObject* parent)
        : Ticker(parent)
        , m_clock(clock) {}
    void start(int intervalMs, bool singleShot) override {
        m_interval = std::max(0, intervalMs);
        m_singleShot = singleShot;
        m_due = m_clock.m_elapsed + m_interval;
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int interval() const override { return m_interval; }

    FixedClock& m_clock;
    int m_interval = 0;
    bool m_singleShot = false;
    bool m_active = false;
    qint64 m_due = 0;
};

Ticker* FixedClock::createTicker(QObject* parent) {
    auto* t = new Manual(*this, parent);
    m_tickers.emplace_back(t);
    return t;
}

int FixedClock::activeTickers() const {
    return int(std::count_if(m_tickers.begin(), m_tickers.end(),
                             [](const QPointer<Manual>& t) { return t && t->m_active; }));
}

void FixedClock::advance(qint64 ms) {
    const qint64 end = m_elapsed + std::max<qint64>(0, ms);
    for (;;) {
        // The earliest due timer; ties fire in creation order.
        Manual* next = nullptr;
        for (const auto& t : m_tickers)
            if (t && t->m_active && t->m_due <= end && (!next || t->m_due < next->m_due)) next = t;
        if (!next) break;
        m_time = m_time.addMSecs(next->m_due - m_elapsed);
        m_elapsed = next->m_due;
        if (next->m_singleShot)
            next->m_active = false;
        else
            next->m_due += std::max(1, next->m_interval); // a zero period still moves on
        emit next->timeout();
    }
    m_time = m_time.addMSecs(end - m_elapsed);
    m_elapsed = end;
    m_tickers.erase(std::remove_if(m_tickers.begin(), m_tickers.end(), [](const QPointer<Manual>& t) { return !t; }),
                    m_tickers.end());
}

} // namespace vl
