#pragma once

#include "app/AppContext.h"
#include "services/TakeBlinkController.h"

namespace vl {

// The number game's take button blinking.
class ShowTakeAnimation : public TakeBlinkController {
    Q_OBJECT
public:
    explicit ShowTakeAnimation(AppContext& ctx, QObject* parent = nullptr)
        : TakeBlinkController(ctx.clock, parent) {}
};

} // namespace vl
