#pragma once

#include "AgentTokenReportController.h"

namespace vl {

// Token report of the card game.
class PattaReportController : public AgentTokenReportController {
    Q_OBJECT
public:
    explicit PattaReportController(AppContext& ctx, QObject* parent = nullptr)
        : AgentTokenReportController(ctx, Variant{Game::DuzirOviri, false, false, {}}, parent) {}
};

} // namespace vl
