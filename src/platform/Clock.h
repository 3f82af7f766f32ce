#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

namespace vl {

// A timer on the UI thread. Comes from the Clock, so tests step it instead of
// waiting real time.
class Ticker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Restarts the timer: fires every intervalMs (once when singleShot).
    virtual void start(int intervalMs, bool singleShot = false) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;

signals:
    void timeout();
};

// Every read of the local time, and every timer that keeps time (countdowns,
// clock views, animations), goes through a Clock so tests can set and step it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    // A stopped timer owned by parent.
    virtual Ticker* createTicker(QObject* parent);
};

// A clock that stands still until told: set() jumps, advance() moves time and
// fires every due timer in deadline order.
class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime t = {})
        : m_time(std::move(t)) {}
    QDateTime now() const override { return m_time; }
    void set(QDateTime t) { m_time = std::move(t); }

    Ticker* createTicker(QObject* parent) override;
    // Moves the time by ms, firing each due timer at its own instant.
    void advance(qint64 ms);
    // Timers now running (started and not stopped or destroyed).
    int activeTickers() const;

private:
    class Manual;
    friend class Manual;
    qint64 m_elapsed = 0; // ms since construction; deadlines count from it
    QDateTime m_time;
    std::vector<QPointer<Manual>> m_tickers;
};

} // namespace vl
