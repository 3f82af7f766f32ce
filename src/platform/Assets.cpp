#include "Assets.h"

#include <QtGlobal>

static void initAssetResources() {
    Q_INIT_RESOURCE(assets);
}

namespace vl::assets {

void ensureLoaded() {
    static const bool done = [] {
        initAssetResources();
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace vl::assets
