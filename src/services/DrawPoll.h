#pragma once

#include <QObject>
#include <functional>

namespace vl {

class Clock;
class Ticker;

// At a slot end the server may not have drawn yet: its clock and the
// terminal's are never quite the same. Until an answer holds the new draw
// (a list of results unlike the one shown before the slot end) the results
// are asked again every retryMs, for at most giveUpMs.
class DrawPoll : public QObject {
    Q_OBJECT
public:
    static constexpr int retryMs = 2000;
    static constexpr int giveUpMs = 60000;

    DrawPoll(Clock& clock, std::function<void()> askAgain, QObject* parent = nullptr);

    // The slot ended and its results were asked.
    void begin();
    // An answer held the new draw.
    void arrived();
    // Gives up (the session ended).
    void stop();
    bool waiting() const { return m_waiting; }

private:
    Ticker* m_retry;
    std::function<void()> m_askAgain;
    int m_asked = 0;
    bool m_waiting = false;
};

} // namespace vl
