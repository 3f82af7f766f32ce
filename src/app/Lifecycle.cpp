#include "Lifecycle.h"

#include "core/ControllerRegistry.h"
#include "services/AudioPlayerController.h"
#include "session/LoginController.h"

namespace vl {

struct Lifecycle::Pair {
    LoginController* login;
    AudioPlayerController* audio;
};

Lifecycle::Pair Lifecycle::controllers() {
    ControllerRegistry& reg = m_ctx.registry;
    try {
        return {reg.find<LoginController>(), reg.find<AudioPlayerController>()};
    } catch (const ControllerNotFound&) {
        auto* login = reg.put(std::make_unique<LoginController>(m_ctx));
        auto* audio = reg.put(std::make_unique<AudioPlayerController>(m_ctx.sounds));
        return {login, audio};
    }
}

void Lifecycle::pause() {
    const Pair c = controllers();
    m_savedInGame = c.login->inGame.get();
    if (m_savedInGame) c.login->inGame.set(false);
    m_savedSoundOn = c.audio->soundOn.get();
    c.audio->soundOn.set(false);
}

void Lifecycle::resume() {
    const Pair c = controllers();
    c.audio->soundOn.set(m_savedSoundOn);
    c.login->inGame.set(m_savedInGame);
}

} // namespace vl
