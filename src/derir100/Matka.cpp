#include "Matka.h"

#include "platform/Assets.h"
#include "platform/Clock.h"
#include "services/AudioPlayerController.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace vl {

namespace {
const QString potPicture = QStringLiteral("assets/img/Create.gif");
}

Matka::Matka(Clock& clock, AudioPlayerController& audio, QWidget* parent)
    : QWidget(parent)
    , m_audio(audio)
    , m_ticker(clock.createTicker(this)) {
    setObjectName(QStringLiteral("matka"));
    // Decoded once; the clock's timer steps the frames so tests can too.
    // Kept with their palette, as the file has them: a quarter of the
    // memory of full colour, converted only for the frame being drawn.
    QImageReader reader;
    assets::openImage(reader, potPicture);
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read()) {
        m_frames.push_back(frame.convertToFormat(
            QImage::Format_Indexed8, Qt::ThresholdDither | Qt::ThresholdAlphaDither | Qt::AvoidDither));
        m_delays.push_back(std::max(20, reader.nextImageDelay()));
        if (!reader.canRead()) break;
    }
    assets::releasePages(potPicture);
    connect(m_ticker, &Ticker::timeout, this, &Matka::step);
}

Matka::~Matka() {
    if (isVisible()) m_audio.stopMatka();
}

void Matka::showEvent(QShowEvent*) {
    m_audio.matka();
    m_frame = 0;
    if (m_frames.size() > 1) m_ticker->start(m_delays[0], true);
}

void Matka::hideEvent(QHideEvent*) {
    m_ticker->stop();
    m_audio.stopMatka();
}

void Matka::step() {
    m_frame = (m_frame + 1) % int(m_frames.size());
    m_ticker->start(m_delays[size_t(m_frame)], true);
    update();
}

void Matka::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath corners;
    corners.addRoundedRect(QRectF(rect()), 30, 30);
    p.setClipPath(corners);
    if (m_frames.empty()) {
        p.fillRect(rect(), QColor(0x2a, 0x06, 0x18));
        return;
    }
    // Fitted to the width, centred in the height.
    const QImage& frame = m_frames[size_t(m_frame)];
    const double h = frame.height() * double(width()) / std::max(1, frame.width());
    p.fillRect(rect(), Qt::black);
    p.drawImage(QRectF(0, (height() - h) / 2, width(), h), frame);
}

} // namespace vl
