#include "Assets.h"
#include "SoundPlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

namespace vl {
namespace {

class QtSoundPlayer final : public SoundPlayer {
public:
    explicit QtSoundPlayer(QString assetPath)
        : m_assetPath(std::move(assetPath)) {}

    void play() override {
        if (isPlaying()) return;
        ensurePlayer();
        m_player->setPosition(0);
        m_player->play();
    }

    void stop() override {
        if (m_player) m_player->stop();
    }

    bool isPlaying() const override {
        // After a decoding error the state can stay "playing": trust the
        // error and the media status too.
        return m_player && m_player->playbackState() == QMediaPlayer::PlayingState &&
               m_player->error() == QMediaPlayer::NoError &&
               m_player->mediaStatus() != QMediaPlayer::EndOfMedia &&
               m_player->mediaStatus() != QMediaPlayer::InvalidMedia;
    }

private:
    // The media pipeline is built at the first play, so start-up stays quick.
    void ensurePlayer() {
        if (m_player) return;
        m_player = std::make_unique<QMediaPlayer>();
        m_output = std::make_unique<QAudioOutput>();
        m_player->setAudioOutput(m_output.get());
        m_player->setSource(QUrl(QStringLiteral("qrc") + assets::resource(m_assetPath)));
    }

    QString m_assetPath;
    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
};

} // namespace

std::unique_ptr<SoundPlayer> QtSoundPlayerFactory::create(const QString& assetPath) {
    return std::make_unique<QtSoundPlayer>(assetPath);
}

} // namespace vl
