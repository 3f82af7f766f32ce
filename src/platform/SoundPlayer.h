#pragma once

#include <QString>
#include <memory>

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

// Qt Multimedia playback of the bundled MP3 assets. Works without an audio
// device (the sound simply goes nowhere).
class QtSoundPlayerFactory : public SoundPlayerFactory {
public:
    std::unique_ptr<SoundPlayer> create(const QString& assetPath) override;
};

} // namespace vl
