#include "SceneKit.h"

namespace vlsnap {

std::vector<Scene> menuScenes()
{
    return {
        {QStringLiteral("menu"),
            [](SceneKit& k) {
                k.server.onJson("/getAllTransferables", "[]");
                k.loginAs(vltest::agentJson("VL00101058", 125430.5));
            }},
    };
}

} // namespace vlsnap
