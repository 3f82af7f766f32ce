#pragma once

#include "core/Controller.h"
#include "platform/Observable.h"

#include <QString>

namespace vl {

class Clock;
class Ticker;

// The countdown to the end of the current five-minute draw slot that both
// game controllers run. The games differ only in what is passed in: whether
// the last seconds are a closing window that empties the slip, the console
// line of timer(), what the slip is, and what happens at the slot's end.
class CountdownController : public Controller {
    Q_OBJECT
public:
    struct Style {
        bool closingWindow = false; // the last ten ticks raise isClosing and empty the slip
        QString timerLine;          // written by timer(); empty writes nothing
    };

    CountdownController(Clock& clock, Style style, QObject* parent = nullptr);

    Observable<int> minutesLeft{5};
    Observable<int> secondsLeft{0};
    Observable<bool> timerActive{false};
    Observable<bool> isClosing{false};

    // Empties the slip; with restart also syncs with the clock and starts
    // the next countdown.
    void clear(bool restart = true);
    // Starts the one-second tick. Any tick already running is cancelled
    // first, so there is never more than one.
    void timer();
    // Stops the countdown and shows 00:00.
    void clearTimer();
    // The slot is over: results, winnings and the token check.
    virtual void timeIntervalEnded() = 0;

    // Minutes and seconds left from the local time, milliseconds ignored.
    void syncWithClock();
    // What a game screen does when it opens: sync, and start the countdown
    // unless it runs.
    void screenOpened();

    // Two-digit "MM:SS" of the current values.
    QString display() const;
    bool ticking() const;

protected:
    // Empties the game's slip and its totals.
    virtual void emptySlip() = 0;

private:
    void tick();
    void armTick();

    Clock& m_clock;
    Style m_style;
    Ticker* m_tickTimer;
};

} // namespace vl
