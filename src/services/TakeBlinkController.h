#pragma once

#include "app/Controller.h"
#include "platform/Observable.h"

namespace vl {

class Clock;

// The take button's blinking, the same in both games: five flashes of
// 300 ms on and 300 ms off. Runs started close together each run their
// own flashes.
class TakeBlinkController : public Controller {
    Q_OBJECT
public:
    explicit TakeBlinkController(Clock& clock, QObject* parent = nullptr);

    Observable<bool> showAnimate{false};

    void changeShowAnimate();
    int runningBlinks() const { return m_running; }

signals:
    void blinkingEnded();

private:
    Clock& m_clock;
    int m_running = 0;
};

} // namespace vl
