#pragma once

#include <QImage>
#include <QWidget>
#include <vector>

namespace vl {

class AudioPlayerController;
class Clock;
class Ticker;

// The draw pot of the closing window: the animated pot picture with cut
// corners. Sounds the pot cue when it appears and stops it when it goes.
class Matka : public QWidget {
    Q_OBJECT
public:
    Matka(Clock& clock, AudioPlayerController& audio, QWidget* parent);
    ~Matka() override;

    int frameIndex() const { return m_frame; }
    int frameCount() const { return int(m_frames.size()); }
    const QImage& frame(int i) const { return m_frames.at(size_t(i)); }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void step();

    AudioPlayerController& m_audio;
    Ticker* m_ticker;
    std::vector<QImage> m_frames;
    std::vector<int> m_delays;
    int m_frame = 0;
};

} // namespace vl
