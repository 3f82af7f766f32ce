#include "AudioPlayerController.h"

namespace vl {

AudioPlayerController::AudioPlayerController(SoundPlayerFactory& factory, QObject* parent)
    : Controller(parent)
    , m_factory(factory) {
}

AudioPlayerController::~AudioPlayerController() = default;

QString AudioPlayerController::assetPath(Cue cue) {
    switch (cue) {
    case Clock:
        return QStringLiteral("assets/Sound/time.mp3");
    case Take:
        return QStringLiteral("assets/Sound/take.mp3");
    case Loading:
        return QStringLiteral("assets/Sound/loading.mp3");
    case Matka:
        return QStringLiteral("assets/Sound/MatkaSound.mp3");
    case Noselect:
        return QStringLiteral("assets/Sound/noselect.mp3");
    case Bet:
        return QStringLiteral("assets/Sound/bet.mp3");
    case Shuffle:
    case CueCount:
        break;
    }
    return QStringLiteral("assets/Sound/shuffle.mp3");
}

void AudioPlayerController::onInit() {
    initializeWindowsPlayers();
}

void AudioPlayerController::initializeWindowsPlayers() {
    for (int c = 0; c < CueCount; ++c)
        m_players[size_t(c)] = m_factory.create(assetPath(Cue(c)));
}

void AudioPlayerController::playCue(Cue cue) {
    if (soundOn.get() && m_players[cue]) m_players[cue]->play();
}

void AudioPlayerController::playUnlessPlaying(Cue cue) {
    if (soundOn.get() && m_players[cue] && !m_players[cue]->isPlaying()) m_players[cue]->play();
}

void AudioPlayerController::stopCue(Cue cue) {
    if (m_players[cue] && m_players[cue]->isPlaying()) m_players[cue]->stop();
}

} // namespace vl
