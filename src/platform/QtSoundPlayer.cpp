#include "Assets.h"
#include "SoundPlayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QtEndian>
#include <cstring>

namespace vl {

namespace {

quint32 le32(const char* p) {
    return qFromLittleEndian<quint32>(p);
}
quint16 le16(const char* p) {
    return qFromLittleEndian<quint16>(p);
}

} // namespace

std::optional<DecodedCue> DecodedCue::fromWav(const QByteArray& wav) {
    // RIFF/WAVE with a "fmt " chunk of 16-bit PCM and a "data" chunk; other
    // chunks are skipped.
    if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE") return std::nullopt;
    DecodedCue cue;
    bool haveFormat = false;
    qsizetype at = 12;
    while (at + 8 <= wav.size()) {
        const char* head = wav.constData() + at;
        const qint64 size = le32(head + 4);
        const qsizetype body = at + 8;
        if (size > wav.size() - body) return std::nullopt;
        if (std::memcmp(head, "fmt ", 4) == 0 && size >= 16) {
            const char* f = wav.constData() + body;
            if (le16(f) != 1 || le16(f + 14) != 16) return std::nullopt; // PCM, 16 bits
            cue.channels = le16(f + 2);
            cue.sampleRate = int(le32(f + 4));
            haveFormat = cue.channels > 0 && cue.sampleRate > 0;
        } else if (std::memcmp(head, "data", 4) == 0 && haveFormat) {
            cue.pcm = wav.mid(body, qsizetype(size));
            return cue;
        }
        at = body + qsizetype(size) + (size & 1);
    }
    return std::nullopt;
}

std::shared_ptr<const DecodedCue> CueBank::cue(const QString& assetPath) {
    const QMutexLocker lock(&m_mutex);
    auto found = m_cues.find(assetPath);
    if (found != m_cues.end()) return found->second;
    // The decoded form sits beside the named cue: "x.mp3" plays from "x.wav".
    QString wavPath = assetPath;
    if (wavPath.endsWith(QStringLiteral(".mp3")))
        wavPath.replace(wavPath.size() - 4, 4, QStringLiteral(".wav"));
    std::shared_ptr<const DecodedCue> decoded;
    if (const auto bytes = assets::read(wavPath))
        if (auto cue = DecodedCue::fromWav(*bytes))
            decoded = std::make_shared<const DecodedCue>(std::move(*cue));
    ++m_decodes;
    m_cues.emplace(assetPath, decoded);
    return decoded;
}

int CueBank::decodes() const {
    const QMutexLocker lock(&m_mutex);
    return m_decodes;
}

namespace {

// Plays a decoded cue from memory through the default audio output. The
// audio back end is loaded at the first play, so start-up never pays for it.
class MemorySoundPlayer final : public SoundPlayer {
public:
    MemorySoundPlayer(std::shared_ptr<CueBank> bank, QString assetPath)
        : m_bank(std::move(bank))
        , m_assetPath(std::move(assetPath)) {}

    ~MemorySoundPlayer() override {
        if (m_sink) m_sink->stop();
    }

    void play() override {
        if (isPlaying()) return;
        if (!m_cue) m_cue = m_bank->cue(m_assetPath);
        if (!m_cue || m_cue->pcm.isEmpty()) return;
        if (!m_sink) {
            const QAudioDevice device = QMediaDevices::defaultAudioOutput();
            if (device.isNull()) return; // nowhere to play: the cue goes silent
            QAudioFormat format;
            format.setSampleRate(m_cue->sampleRate);
            format.setChannelCount(m_cue->channels);
            format.setSampleFormat(QAudioFormat::Int16);
            if (!device.isFormatSupported(format)) return;
            m_sink = std::make_unique<QAudioSink>(device, format);
            // The bytes are the bank's; the buffer only reads them.
            m_buffer.setData(QByteArray::fromRawData(m_cue->pcm.constData(), m_cue->pcm.size()));
        }
        m_sink->stop();
        m_buffer.close();
        m_buffer.open(QIODevice::ReadOnly);
        m_sink->start(&m_buffer);
    }

    void stop() override {
        if (m_sink) m_sink->stop();
    }

    bool isPlaying() const override {
        // Idle: every byte has gone out; the cue is over.
        return m_sink && m_sink->state() == QAudio::ActiveState && m_sink->error() == QAudio::NoError;
    }

private:
    std::shared_ptr<CueBank> m_bank;
    QString m_assetPath;
    std::shared_ptr<const DecodedCue> m_cue;
    QBuffer m_buffer;
    std::unique_ptr<QAudioSink> m_sink;
};

} // namespace

QtSoundPlayerFactory::QtSoundPlayerFactory()
    : m_bank(std::make_shared<CueBank>()) {
}

std::unique_ptr<SoundPlayer> QtSoundPlayerFactory::create(const QString& assetPath) {
    return std::make_unique<MemorySoundPlayer>(m_bank, assetPath);
}

} // namespace vl
