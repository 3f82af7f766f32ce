#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <map>
#include <memory>
#include <optional>

namespace vl {

// One player per cue. play() starts from the beginning when idle or finished
// and leaves a sound that is playing untouched.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};

class SoundPlayerFactory {
public:
    virtual ~SoundPlayerFactory() = default;
    virtual std::unique_ptr<SoundPlayer> create(const QString& assetPath) = 0;
};

// A cue as samples: 16-bit PCM, interleaved.
struct DecodedCue {
    int sampleRate = 0;
    int channels = 0;
    QByteArray pcm;

    // The samples of a RIFF/WAVE file of 16-bit PCM; nothing for anything else.
    static std::optional<DecodedCue> fromWav(const QByteArray& wav);
};

// Every cue decoded once, at its first play, then played from memory by
// every player of it. A cue that cannot be read is remembered as silent.
class CueBank {
public:
    std::shared_ptr<const DecodedCue> cue(const QString& assetPath);
    // How many cues have been decoded so far.
    int decodes() const;

private:
    mutable QMutex m_mutex;
    std::map<QString, std::shared_ptr<const DecodedCue>> m_cues;
    int m_decodes = 0;
};

// Qt Multimedia playback of the bundled cues from memory. Works without an
// audio device (the sound simply goes nowhere).
class QtSoundPlayerFactory : public SoundPlayerFactory {
public:
    QtSoundPlayerFactory();
    std::unique_ptr<SoundPlayer> create(const QString& assetPath) override;
    CueBank& bank() { return *m_bank; }

private:
    std::shared_ptr<CueBank> m_bank;
};

} // namespace vl
