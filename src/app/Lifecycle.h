#pragma once

#include "core/AppContext.h"

namespace vl {

// Pause and resume of the application: no cue sounds while paused, and a
// take running meanwhile plays no take cue.
class Lifecycle {
public:
    explicit Lifecycle(AppContext& ctx)
        : m_ctx(ctx) {}

    void pause();
    void resume();

private:
    struct Pair;
    Pair controllers();

    AppContext& m_ctx;
    bool m_savedInGame = false;
    bool m_savedSoundOn = true;
};

} // namespace vl
