#pragma once

#include "core/Controller.h"
#include "platform/Observable.h"
#include "platform/SoundPlayer.h"

#include <array>
#include <memory>

namespace vl {

// The short sound cues, one player per cue, and the switch that holds them
// all back.
class AudioPlayerController : public Controller {
    Q_OBJECT
public:
    enum Cue { Clock, Take, Loading, Matka, Noselect, Bet, Shuffle, CueCount };

    explicit AudioPlayerController(SoundPlayerFactory& factory, QObject* parent = nullptr);
    ~AudioPlayerController() override;

    static QString assetPath(Cue cue);

    Observable<bool> soundOn{true};

    void onInit() override;
    void initializeWindowsPlayers();

    void loading() { playCue(Loading); }
    void clock() { playCue(Clock); }
    void matka() { playUnlessPlaying(Matka); }
    void noselect() { playCue(Noselect); }
    void bet() { playCue(Bet); }
    void take() { playCue(Take); }
    void startAnimate() { playUnlessPlaying(Shuffle); }

    void stopClock() { stopCue(Clock); }
    void stopTake() { stopCue(Take); }
    void stopMatka() { stopCue(Matka); }
    void stopNoselect() { stopCue(Noselect); }
    void stopBet() { stopCue(Bet); }
    void stopAnimate() { stopCue(Shuffle); }

    void toggleSoundValue() { soundOn.set(!soundOn.get()); }

private:
    void playCue(Cue cue);
    void playUnlessPlaying(Cue cue);
    void stopCue(Cue cue);

    SoundPlayerFactory& m_factory;
    std::array<std::unique_ptr<SoundPlayer>, CueCount> m_players;
};

} // namespace vl
