#pragma once

#include "core/AppContext.h"

#include <QLabel>

namespace vl {

class Ticker;

// The time as text, refreshed every second; empty until the first second
// has passed. The screen plays its clock cue on ticked() and stops it on
// silenced().
class DigitalClock : public QLabel {
    Q_OBJECT
public:
    DigitalClock(AppContext& ctx, double windowWidth, QWidget* parent = nullptr);
    ~DigitalClock() override;

    static QString timeText(const QDateTime& t);

signals:
    void ticked(const QDateTime& now);
    void silenced();

protected:
    // A hidden clock is silent: its screen is leaving.
    void hideEvent(QHideEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void tick();

    Clock& m_clock;
    Ticker* m_ticker;
};

} // namespace vl
