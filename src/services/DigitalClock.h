#pragma once

#include "app/AppContext.h"

#include <QLabel>

namespace vl {

class AudioPlayerController;
class Ticker;

// The time as text, refreshed with the clock cue every second; empty until
// the first second has passed.
class DigitalClock : public QLabel {
    Q_OBJECT
public:
    DigitalClock(AppContext& ctx, double windowWidth, QWidget* parent = nullptr);
    ~DigitalClock() override;

    static QString timeText(const QDateTime& t);

signals:
    void ticked(const QDateTime& now);

protected:
    // A hidden clock is silent: its screen is leaving.
    void hideEvent(QHideEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void tick();

    Clock& m_clock;
    AudioPlayerController* m_audio;
    Ticker* m_ticker;
};

} // namespace vl
