#pragma once

#include "app/AppContext.h"
#include "services/TakeBlinkController.h"

namespace vl {

// The card game's take button blinking.
class ShowTakeAnimationDerir : public TakeBlinkController {
    Q_OBJECT
public:
    explicit ShowTakeAnimationDerir(AppContext& ctx, QObject* parent = nullptr)
        : TakeBlinkController(ctx.clock, parent) {}
};

} // namespace vl
